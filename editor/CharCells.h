// CharCells: how many character cells the characters of a line take.
#pragma once

#include "textio/CharRule.h"

#include <QStringView>

namespace qm::gui {

// Tab width in cells.
inline constexpr int kTabCells = qm::kCp932TabCells;

// Length in code units of the character at line[i]: 2 for a surrogate pair, else 1.
inline qsizetype CharLengthAt(QStringView line, qsizetype i) {
    return line[i].isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate() ? 2 : 1;
}

namespace detail {
// qm::DisplayCells of every BMP character (built on first use); a lone surrogate, which shows
// as one replacement character, takes one cell.
const unsigned char* BmpCellTable();
// Cells of the surrogate pair at line[i].
inline int PairCells(QStringView line, qsizetype i) {
    return qm::DisplayCells(QChar::surrogateToUcs4(line[i], line[i + 1]));
}
} // namespace detail

// Cells of the character at line[i] (a surrogate pair counts as one character) standing after
// `cells` cells of its row: a tab fills up to the next multiple of the tab width, any other
// character takes qm::DisplayCells: two for East Asian Wide and Fullwidth and for what code
// page 932 holds as a double-byte character, none for a combining mark, else one.  i must be
// within line.
inline int CharCellsAt(QStringView line, qsizetype i, int cells) {
    const char16_t c = line[i].unicode();
    if (c == u'\t') return (cells / kTabCells + 1) * kTabCells - cells;
    if (c >= 0xD800 && c < 0xDC00 && CharLengthAt(line, i) == 2) return detail::PairCells(line, i);
    return detail::BmpCellTable()[c];
}

// Cells taken by the whole line; with fromCells, the cells reached at its end when it starts
// that many cells into its row (tabs count from the row's start).
int LineCells(QStringView line, int fromCells = 0);

// The caret column in cells of the line prefix before the caret: LineCells under the name the
// pane tests use.
int CellColumn(QStringView linePrefix);

// The index into line of the character at which `cell` cells are reached (its end when the
// line is shorter); a cell inside a wide character or a tab resolves to that character, and the
// combining marks after a character go with it.
// With fromCells the line starts that many cells into its row (tabs count from the row's start).
int IndexOfCell(QStringView line, int cell, int fromCells = 0);

} // namespace qm::gui
