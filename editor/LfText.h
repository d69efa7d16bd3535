// LfText: a pane's text with LF line breaks, and the CR LF form the core reads and writes.
#pragma once

#include <QString>
#include <cstddef>

namespace qm::gui {

// True for what ends a line when a pane's text becomes the core's lines: LF, and the paragraph
// and line separators U+2029 and U+2028.  The pane's own lines end at LF and U+2029 only
// (LineStore::IsBreak): a U+2028 stays within its line there, as it did in Qt's text document.
constexpr bool IsPaneBreak(char16_t c) noexcept {
    return c == u'\n' || c == 0x2029 || c == 0x2028;
}

// Text with LF breaks as the core's CR LF text, and back: every break of the core's split rule
// (CR LF, a lone CR, a lone LF; NextBreak in textio/LineBreak.h) becomes one LF.
QString LfToCrLf(const QString& text);
QString CrLfToLf(const QString& text);
// CrLfToLf on units[0, size) in place; returns the new size.
std::size_t ToLfInPlace(char16_t* units, std::size_t size);

} // namespace qm::gui
