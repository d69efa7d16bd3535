// CaretBlink: the caret's blinking, on and off at the desktop's cursor flash time.
#pragma once

#include <QBasicTimer>

class QObject;

namespace qm::gui {

class CaretBlink {
public:
    // Shows the caret and, when running, blinks it from now on with timer events to owner
    // (none when the desktop does not blink cursors).
    void Restart(bool running, QObject* owner);
    void Stop() { timer_.stop(); }
    // Whether a timer event with this id is the blink's; if so, the caret turns on or off.
    bool Tick(int timerId);
    bool Shown() const { return shown_; }

private:
    bool shown_ = true;
    QBasicTimer timer_;
};

} // namespace qm::gui
