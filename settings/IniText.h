// IniText: the program's UTF-8 texts in the Shift_JIS ini file, with an exact copy where
// code page 932 falls short.
#pragma once

#include "settings/IniDocument.h"

#include <optional>
#include <string>
#include <string_view>

namespace qm {

// The suffix of the key that holds the exact copy of a value: "<key>_UTF8".
inline constexpr std::string_view kIniUtf8Suffix = "_UTF8";

// Stores the UTF-8 text value under key as code page 932, each character that it lacks in its
// best fit (é as e) or as "?", in double quotation marks when quoted is true.  When that form
// does not give value back exactly, value is also stored under key + "_UTF8" in ASCII (see
// EscapeIniUtf8), in double quotation marks; otherwise a key + "_UTF8" left from before is
// removed.  So a file of values that code page 932 holds is written as before there were copies.
// Throws what TIniDocument::WriteString throws.
void WriteIniText(TIniDocument& ini, std::string_view section, std::string_view key,
                  std::string_view value, bool quoted = false);

// The UTF-8 text of key as WriteIniText stored it: the copy under key + "_UTF8" when its code
// page 932 best fit, quoted or not, reads as key's value (a program that knows nothing of the
// copy and changed key since leaves a copy that does not fit, and then key wins); else key's
// value converted from code page 932.  Nothing when key is missing.
std::optional<std::string> ReadIniText(const TIniDocument& ini, std::string_view section,
                                       std::string_view key);

// UTF-8 as ASCII: "%" and every byte of 0x80 and above or below 0x20 as "%" and two uppercase
// hexadecimal digits; other bytes stay.
std::string EscapeIniUtf8(std::string_view utf8);
// EscapeIniUtf8 undone; nothing when a "%" is not followed by two hexadecimal digits or the
// result is not well-formed UTF-8.
std::optional<std::string> UnescapeIniUtf8(std::string_view ascii);

} // namespace qm
