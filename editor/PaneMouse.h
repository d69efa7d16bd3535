// PaneMouse: what a pane remembers between mouse events: a selection being made or dragged, a
// drop on its way, a double click that a third click may follow.
#pragma once

#include "editor/PaneCursor.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QPoint>

namespace qm::gui {

class PaneMouse {
public:
    // A double click at point: a third click close by, soon after, takes the whole line.
    void DoubleClicked(QPoint point);
    // Whether a press at point is such a third click; it ends the wait for one either way.
    bool ThirdClick(QPoint point);

    bool selecting = false;     // the left button selects as it moves
    QPoint lastPoint;           // where the mouse last was while selecting or pressing
    QBasicTimer dragScroll;     // scrolls while a selection is drawn beyond the view
    bool dragCandidate = false; // a press on the selection that may start dragging it
    PaneCursor dragSource;      // the selection being dragged, while it is
    bool movedWithin = false;   // it was dropped into this pane
    int dropPosition = -1;      // where a drag over the pane would drop, -1 none

private:
    QElapsedTimer doubleClicked_;
    QPoint doubleClickPoint_;
};

} // namespace qm::gui
