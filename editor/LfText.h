// LfText: a pane's text with LF line breaks, and the CR LF form the core reads and writes.
#pragma once

#include <QString>
#include <cstddef>

namespace qm::gui {

// True for a line break as a pane's text holds it: LF, or U+2029 between the document's blocks,
// or U+2028 within one.
constexpr bool IsPaneBreak(char16_t c) noexcept {
    return c == u'\n' || c == 0x2029 || c == 0x2028;
}

// text with every break the document may hold (U+2029 between its blocks, U+2028 within one)
// as LF; other characters stay as they are.
QString WithLfBreaks(QString text);

// Text with LF breaks as the core's CR LF text, and back: every break of the core's split rule
// (CR LF, a lone CR, a lone LF; NextBreak in textio/LineBreak.h) becomes one LF.
QString LfToCrLf(const QString& text);
QString CrLfToLf(const QString& text);
// CrLfToLf on units[0, size) in place; returns the new size.
std::size_t ToLfInPlace(char16_t* units, std::size_t size);

} // namespace qm::gui
