// RowBreaks: where a pane's line breaks into display rows, worked out from character cells.
#pragma once

#include "editor/CharCells.h"

#include <QStringView>
#include <vector>

namespace qm::gui {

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
