// LineMarkers: a mark per line of a pane, kept with its line through edits.
#pragma once

#include "editor/LineChange.h"

#include <vector>

namespace qm::gui {

// Each line has at most one mark, a value of the host's (the pane draws the symbol the host
// gives for it).  A mark follows its line by the document's line changes: a line keeps it while
// it is outside a change's span, also when lines are inserted or removed before it; a line
// inside the span (edited, or made by the edit) gets the change's mark, none by default.  So a
// change that replaces every line clears all.  A change that keeps the line count costs only the
// lines of its span, whatever the document's size.
class LineMarkers {
public:
    // Puts symbol on line (lines outside [0, lineCount) are ignored); a negative symbol takes
    // the line's marker away.  lineCount is the document's line count now.
    void Set(int line, int symbol, int lineCount);
    // Gives lines [first, first + count) (clipped to [0, lineCount)) the marks of marks in order,
    // none past its end (a negative mark is none too).  Returns whether any line's mark changed.
    bool Assign(int first, int count, const std::vector<int>& marks, int lineCount);
    void Clear();

    // The marker of line, or -1 when it has none (or lies outside the document).
    int At(int line) const;
    bool Empty() const { return marked_ == 0; }
    // The marks of lines [first, first + count), -1 for none (and for lines past the document).
    std::vector<int> Slice(int first, int count) const;

    // Follows an edit of the document, giving the lines inside the new span the mark `mark`
    // (none when negative); lineCount is the document's line count after the edit.  Returns
    // whether any line's mark changed (moved, went or came).
    bool Change(const LineChange& change, int mark = -1, int lineCount = 0);
    // Follows the edits of changes, made one after the other (each in the line numbers the
    // ones before left), as Change does for each, in one pass over the lines when they go forward
    // through the text (each after the lines the one before made) or backward (each before the
    // lines the one before touched).  Other sequences follow `all`, the one change they make
    // together.  Returns whether any line's mark changed.
    bool Follow(const std::vector<LineChange>& changes, const LineChange& all, int mark,
                int lineCount);

private:
    // Puts mark on the entry at, keeping the count of marked lines.
    void Put(std::size_t at, int mark);

    // By line; when not empty, exactly one per line of the document (-1 none).  Empty when no
    // line is marked.
    std::vector<int> symbols_;
    int marked_ = 0; // the lines with a mark
};

} // namespace qm::gui
