// PaneMouse: what a pane remembers between mouse events: a selection being made or dragged, a
// drop on its way, a double click that a third click may follow.
#include "editor/PaneMouse.h"

#include <QApplication>

namespace qm::gui {

void PaneMouse::DoubleClicked(QPoint point) {
    doubleClicked_.start();
    doubleClickPoint_ = point;
}

bool PaneMouse::ThirdClick(QPoint point) {
    const bool third =
        doubleClicked_.isValid() &&
        doubleClicked_.elapsed() < QApplication::doubleClickInterval() &&
        (point - doubleClickPoint_).manhattanLength() < QApplication::startDragDistance();
    if (third) doubleClicked_.invalidate();
    return third;
}

} // namespace qm::gui
