// CaretBlink: the caret's blinking, on and off at the desktop's cursor flash time.
#include "editor/CaretBlink.h"

#include <QApplication>

namespace qm::gui {

void CaretBlink::Restart(bool running, QObject* owner) {
    shown_ = true;
    const int flash = QApplication::cursorFlashTime();
    if (running && flash > 0)
        timer_.start(flash / 2, owner);
    else
        timer_.stop();
}

bool CaretBlink::Tick(int timerId) {
    if (timerId != timer_.timerId()) return false;
    shown_ = !shown_;
    return true;
}

} // namespace qm::gui
