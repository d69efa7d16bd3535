// LineMarkers: a marker symbol per line of a pane, kept with its line through edits.
#pragma once

#include "editor/LineChange.h"

#include <vector>

namespace qm::gui {

// Each line has at most one marker, an index into the symbols the host gives the pane.  A
// marker follows its line by the document's line changes: a line keeps it while it is outside
// a change's span, also when lines are inserted or removed before it; a line inside the span
// (edited, or made by the edit) has none.  So a change that replaces every line clears all.
class LineMarkers {
public:
    // Puts symbol on line (lines outside [0, lineCount) are ignored); a negative symbol takes
    // the line's marker away.  lineCount is the document's line count now.
    void Set(int line, int symbol, int lineCount);
    void Clear() { symbols_.clear(); }

    // The marker of line, or -1 when it has none (or lies outside the document).
    int At(int line) const;
    bool Empty() const { return symbols_.empty(); }

    // Follows an edit of the document.  Returns whether any marker moved or went.
    bool Change(const LineChange& change);

private:
    // By line; when not empty, exactly one per line of the document (-1 none).
    std::vector<int> symbols_;
};

} // namespace qm::gui
