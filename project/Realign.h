// Realign: aligning again the unconfirmed rows around a selection, confirmed rows kept in place.
#pragma once

#include "align/Aligner.h"
#include "project/AlignProject.h"

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

namespace qm {

// Rows [first, end) of the sentence panes.
struct RowRange {
    std::size_t first = 0;
    std::size_t end = 0;
    std::size_t Count() const noexcept { return end > first ? end - first : 0; }
    bool Empty() const noexcept { return end <= first; }
    friend bool operator==(const RowRange&, const RowRange&) = default;
};

// What a re-alignment aligns: the span of rows it replaces, and the gaps, the maximal runs of
// unconfirmed rows in it, each aligned on its own.  The rows of the span outside the gaps are
// confirmed: they stay as they are, anchors between the gaps.  The span runs from the first
// gap's first row to the last gap's end; with no gap it is empty (nothing to re-align).
struct RealignPlan {
    RowRange span;
    std::vector<RowRange> gaps; // in order, none empty, separated by confirmed rows
    bool Empty() const noexcept { return gaps.empty(); }
};

// The plan for a selection of rows [first, last] (the caret's row: first == last): from the
// row after the nearest confirmed row at or above first (row 0 when there is none) to the row
// before the nearest confirmed row at or below last (the last row when there is none), the
// confirmed rows at its edges left out.  Confirmed rows inside the selection become anchors
// between gaps.  The caret on a confirmed row, or a selection of confirmed rows only, gives an
// empty plan; so do no rows at all.  first and last may come in either order; a row past the
// end is taken as the last row.
RealignPlan RealignSpan(const std::vector<RowReview>& rows, std::size_t first, std::size_t last);

// How a re-alignment changes the sentence panes, in one piece: rows [firstRow, firstRow +
// rowsReplaced) make way for the new rows.  In pane s, the lines from line firstRow on,
// linesReplaced[s] of them, make way for lines[s]; a pane that ends inside the replaced rows has
// fewer lines there to replace.  Both panes get as many new lines as there are new rows (an
// empty line where a row has nothing on that side), except a pane that ends at or before
// firstRow when every new line of it would be empty: it gets none and stays as it is, its lines
// ending before the new rows.  reviews holds one entry a new row.  So a pane never gets lines
// past its end: firstRow is at most the line count of every pane that gets lines.
struct Replacement {
    std::size_t firstRow = 0;
    std::size_t rowsReplaced = 0;
    std::array<std::size_t, 2> linesReplaced{};
    std::array<LineList, 2> lines;
    std::vector<RowReview> reviews;
    // Whether applying it changes nothing: no row goes and none comes.
    bool Empty() const noexcept { return rowsReplaced == 0 && reviews.empty(); }
};

// Aligns each gap of plan with ProposeAlignment (dict and opt for every gap) and gives the
// replacement of plan's span: the gaps' rows as the aligner proposes them, each auto with the
// aligner's confidence, and between them the confirmed rows of the span, their lines byte for
// byte and their reviews as they were.  Rows outside the span are not touched, so confirmed rows
// never move relative to each other.  The aligner reads each gap with up to 200 confirmed rows
// on either side of it (those with a line on both sides), so that a short stretch is aligned
// with what the longer text tells of its lengths; the gap's rows are taken from between them
// when they come back as they went in, else the gap is aligned on its own.  A gap's lines go to the
// aligner as they stand: empty lines are dropped (a gap of empty lines alone gives no row), a gap
// with lines on one side only gives lone rows, marker lines are kept (see ProposeAlignment).  A
// pane's side of a confirmed row past that pane's end becomes an empty line when the pane gets new
// lines.  When a pane ends before the span and would get text all the same (a marker's copy facing
// a marker of the other side), the replacement starts at that pane's end instead: the rows from
// there to the span are given again as they are, an empty line on that side.  An empty plan gives
// an empty replacement at plan.span.first.
//
// progress, when set, is called now and then with the fraction done of all gaps together (each
// gap weighs its line count); when it returns false the function throws AlignCancelled.
// Throws std::invalid_argument when rows does not hold one review a row of panes (the longer
// pane's line count) or plan does not fit rows (a gap out of range, empty, out of order, holding
// a confirmed row, or a row between gaps that is not confirmed), and what ProposeAlignment
// throws.
Replacement Realign(const std::array<LineList, 2>& panes, const std::vector<RowReview>& rows,
                    const RealignPlan& plan, const AlignDictionary* dict,
                    const AlignOptions& opt = {}, const std::function<bool(double)>& progress = {});

// Realign of the project's panes and rows.
Replacement Realign(const AlignProject& project, const RealignPlan& plan,
                    const AlignDictionary* dict, const AlignOptions& opt = {},
                    const std::function<bool(double)>& progress = {});

// Puts replacement into project: the lines and reviews it names make way for its new ones, the
// lines and reviews around them stay and move with them.  A pane whose open last line (no line
// break after it) stays or is replaced keeps an open last line.  A caret before firstRow stays,
// one after the replaced lines moves with its line, one on a replaced line goes to firstRow.
// Throws std::invalid_argument, the project unchanged, when project's rows do not match its panes
// or replacement does not fit project: the rows it replaces are not there, or its line counts
// differ from what the panes' lengths give (the rule of Replacement), or a new row's confidence is
// outside [0, 1].
void ApplyReplacement(AlignProject& project, const Replacement& replacement);

} // namespace qm
