// LineChange: one edit of a pane's document, told in whole lines.
#pragma once

namespace qm::gui {

// The lines [first, first + removed) of the document before the edit became the lines
// [first, first + inserted) after it; the lines before `first` stay as they were, and those
// after the span stay as they were too, only moved by inserted - removed.  A line inside the
// new span is new or edited.  An insertion of whole lines at a line's start leaves that line
// outside the span (it moves down), as a deletion of whole lines leaves the line after them.
struct LineChange {
    int first = 0;
    int removed = 0;
    int inserted = 0;

    bool operator==(const LineChange&) const = default;
};

} // namespace qm::gui
