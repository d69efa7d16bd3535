// PaneInput: what a pane does with keys, the mouse, input methods, its menu and drag and drop.
#pragma once

#include "editor/PaneKeys.h"
#include "editor/PaneMouse.h"

#include <QKeySequence>
#include <QList>

class QContextMenuEvent;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class QPoint;
class QTimerEvent;
class QWheelEvent;

namespace qm::gui {

class TEditor;

// The input of a TEditor: the pane's event handlers hand their events here, and this moves the
// caret, selects and edits through the pane's editing functions (it is the pane's friend).  It
// keeps what lasts between events: the mouse's state, the keys left to the host, the menu.
class PaneInput {
public:
    explicit PaneInput(TEditor& pane) : pane_(pane) {}

    // Where a drag over the pane would drop its text, -1 none.
    int DropPosition() const { return mouse_.dropPosition; }
    // The keys the host keeps for its commands (see TEditor::SetReservedKeys).
    void SetReservedKeys(QList<QKeySequence> keys) { keys_.SetReserved(std::move(keys)); }
    // The host's menu for the pane, shown instead of the pane's own; null for the pane's own.
    void SetPopupMenu(QMenu* menu) { popup_ = menu; }

    // Before the pane's own event handling: completes a stepwise fill when the user reaches for
    // the text, and takes or leaves the key of a shortcut override.  True when e is dealt with.
    bool Event(QEvent* e);
    // A timer event of the pane: true when it was the scrolling of a selection drawn beyond
    // the view, which it carries out.
    bool Timer(QTimerEvent* e);

    // The pane's event handlers, each doing what the pane does with the event.
    void KeyPress(QKeyEvent* e);
    void InputMethod(QInputMethodEvent* e);
    void MousePress(QMouseEvent* e);
    void MouseMove(QMouseEvent* e);
    void MouseRelease(QMouseEvent* e);
    void MouseDoubleClick(QMouseEvent* e);
    // True when the host took the wheel event; otherwise the pane scrolls as usual.
    bool Wheel(QWheelEvent* e);
    void ContextMenu(QContextMenuEvent* e);
    void DragEnter(QDragEnterEvent* e);
    void DragMove(QDragMoveEvent* e);
    void DragLeave(QDragLeaveEvent* e);
    void Drop(QDropEvent* e);

    // Offers the selection to the X11 primary selection (middle-click paste elsewhere).
    void ShareSelection();

private:
    bool MoveByKey(QKeyEvent* e);
    // Page Up and Down, with Shift selecting: the view and the caret move by a page.
    bool MoveByPage(QKeyEvent* e);
    bool EditByKey(QKeyEvent* e);
    // Undo, redo and the clipboard's keys; false for others.
    bool CommandByKey(QKeyEvent* e);
    // A third click at point takes its whole line with the break.
    void SelectLine(const QPoint& point);
    // The middle button pastes the primary selection at the document position hit.
    void PastePrimary(int hit);
    void ShowMenu(const QPoint& globalPos);
    // Drags the selection out, or to another place in the pane, which moves it.
    void DragSelection();
    // Drops text at document position at: moved within the pane when the drag is its own.
    void DropText(QDropEvent* e, int at);

    TEditor& pane_;
    PaneKeys keys_;
    PaneMouse mouse_;
    QMenu* popup_ = nullptr;
};

} // namespace qm::gui
