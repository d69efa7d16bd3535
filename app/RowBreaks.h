// RowBreaks: where a pane's line breaks into display rows, worked out from character cells.
#pragma once

#include "PaneGeometry.h"

#include <QStringView>
#include <vector>

namespace qm::gui {

// Length in code units of the character at line[i]: 2 for a surrogate pair, else 1.
inline qsizetype CharLengthAt(QStringView line, qsizetype i) {
    return line[i].isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate() ? 2 : 1;
}

namespace detail {
// Cells of every BMP character, from its Shift_JIS form (built on first use).
const unsigned char* BmpCellTable();
// Cells of the surrogate pair at line[i].
int PairCells(QStringView line, qsizetype i);
} // namespace detail

// Cells of the character at line[i] (a surrogate pair counts as one character) standing after
// `cells` cells of its row: a tab fills up to the next multiple of the tab width, a character
// with a single-byte Shift_JIS form takes one cell, any other two.  i must be within line.
inline int CharCellsAt(QStringView line, qsizetype i, int cells) {
    const char16_t c = line[i].unicode();
    if (c == u'\t') return (cells / kTabCells + 1) * kTabCells - cells;
    if (c >= 0xD800 && c < 0xDC00 && CharLengthAt(line, i) == 2) return detail::PairCells(line, i);
    return detail::BmpCellTable()[c];
}

// Cells taken by the whole line; with fromCells, the cells reached at its end when it starts
// that many cells into its row (tabs count from the row's start).
int LineCells(QStringView line, int fromCells = 0);

// The starts of the display rows of a line wrapped at wrapCells cells, in order; the first is
// always 0, and a line that fits (or wrapCells <= 0) has that one row only.  The rules:
// - a row holds at least one character, and as many as fit in wrapCells cells;
// - spaces, and one of the punctuation marks 、。，．,.｡､, may hang past the wrap position;
// - a row may not begin with one of
//   、。，．・？！゛゜ヽヾゝゞ々ー）］｝」』!),.:;?]}｡｣､･ｰﾞﾟ
//   nor end with one of （［｛「『([{｢: the character before the break goes down with it;
// - a word of Latin letters and digits is not broken unless it is longer than a row.
// Linear in the line's length.
void BreakRows(QStringView line, int wrapCells, std::vector<int>& starts);

// The number of rows BreakRows gives, without keeping their starts.
int RowCount(QStringView line, int wrapCells);

} // namespace qm::gui
