// PaneRecord: a pane's display properties as numbered lines of hexadecimal in an ini section.
#pragma once

#include "settings/IniDocument.h"

#include <string>
#include <string_view>

namespace qm {

// Bytes carried in one line of a record: 64 hexadecimal digits.
inline constexpr std::size_t kPaneRecordLineBytes = 32;

// Stores bytes in section under the keys stem + "_c" (the number of lines, decimal) and stem +
// "_d0", "_d1", ... (two uppercase hexadecimal digits a byte, 32 bytes a line, the last line
// holding the rest).  Lines of an older, longer record from the new count up to the old count
// are deleted; an empty record deletes the count too.  Throws what TIniDocument::WriteString
// throws.
void WritePaneRecord(TIniDocument& ini, std::string_view section, std::string_view stem,
                     std::string_view bytes);

// The bytes of the record in section; empty when its count is missing, not a number or not
// above 0.  Of the count's lines a missing one counts as empty; each pair of characters gives
// one byte (0 when the pair is not hexadecimal) and a single character left at the end of a
// line is read as one hexadecimal digit.
std::string ReadPaneRecord(const TIniDocument& ini, std::string_view section,
                           std::string_view stem);

} // namespace qm
