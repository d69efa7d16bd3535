// InternalText: converting between the encodings of files and the program's own text, UTF-8.
#pragma once

#include "textio/Jconvert.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace qm {

enum class CodeType : int; // NxFileUnit.h

// Appends utf8 to out with every maximal ill-formed piece (Utf8PieceAt) replaced by U+FFFD, so
// that out holds well-formed UTF-8 only; well-formed runs are copied as they stand.
void AppendWellFormedUtf8(std::string_view utf8, std::string& out);
// Appends the UTF-8 of UTF-16 little-endian bytes to out: an unpaired surrogate becomes U+FFFD,
// an odd last byte is a unit whose high byte is zero.  A zero unit is written as a zero byte.
void AppendUtf16LeAsUtf8(std::string_view bytes, std::string& out);
// Appends the UTF-16 little-endian bytes of utf8 to out, without a mark; an ill-formed piece
// becomes U+FFFD.
void AppendUtf8AsUtf16Le(std::string_view utf8, std::string& out);

// Appends the program's text of bytes that are a whole number of characters of a file of kind
// (Sjis, Ascii, Euc, Utf8 or Unicode; any other kind is read as Shift_JIS): Shift_JIS through
// code page 932, where a byte that forms no character becomes U+FFFD; EUC-JP through its
// Shift_JIS form; UTF-8 made well-formed; UTF-16 as AppendUtf16LeAsUtf8 reads it.  A mark is
// not looked for: the caller takes it off.  ISO-2022-JP keeps a state from piece to piece and
// goes through JisDecoder and AppendCp932AsUtf8.
void AppendAsInternal(KanjiCode kind, std::string_view bytes, std::string& out);

// Appends the bytes of the program's text utf8 in code, without a mark: UTF-8 as it is, UTF-16
// little-endian, or code page 932 with its best fits (Utf8ToCp932) for Shift_JIS and, through
// that, EUC-JP and ISO-2022-JP (SjisToEuc, SjisToJis, with their stand-ins).  Every "?" written
// for a character that code lacks is added to *unmappable when it is given (never for the
// Unicode forms, nor for a "?" of the text itself).  An ISO-2022-JP piece ends back in ASCII.
void AppendEncoded(CodeType code, std::string_view utf8, std::string& out,
                   std::size_t* unmappable = nullptr);

} // namespace qm
