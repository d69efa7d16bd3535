// ReviewMarks: a row's review status and confidence as the line mark of a sentence pane.
#pragma once

#include "editor/MarkerSymbol.h"
#include "project/AlignProject.h"

#include <vector>

namespace qm::gui {

// Both lines of a row carry the row's review as their mark, so that it stays with the lines
// through edits elsewhere and comes back with them on undo.  A mark holds the status and the
// confidence to six decimals; a line without a mark (-1) is an auto row without confidence, as
// the lines DIVIDING gives are.  The gutter shows an auto row's confidence class
// (ConfidenceSymbols), a confirmed row a check mark and an edited row a hollow square, each in its
// own colour.
class ReviewMarks {
public:
    static int MarkOf(const qm::RowReview& review);
    // Any int: a value no MarkOf gives reads as an auto row without confidence.
    static qm::RowReview ReviewOf(int mark);

    // The marker table of a sentence pane, and the symbol (its index) a mark shows; -1: none.
    static std::vector<MarkerSymbol> Table();
    static int SymbolOf(int mark);

    // The mark an edited line gets.
    static int EditedMark();
    // The mark of the same line confirmed: its confidence kept.
    static int ConfirmedMark(int mark);

    // The review of row `row` of two panes with these line marks (a pane without that line
    // counts as having none there): edited when either line is, confirmed when every line
    // there is, else auto with the lower confidence.
    static qm::RowReview RowOf(const std::vector<int>& marksA, const std::vector<int>& marksB,
                               std::size_t row);
    // RowOf of rows 0 .. rows - 1.
    static std::vector<qm::RowReview> RowsOf(const std::vector<int>& marksA,
                                             const std::vector<int>& marksB, std::size_t rows);
};

} // namespace qm::gui
