// PaneInput: the mouse, the primary selection and drag and drop.
#include "editor/PaneInput.h"

#include "editor/TEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

namespace qm::gui {

namespace {

// URLs that are not local files are left out, and null data or data without URLs gives an empty
// list. Callers take an empty list to mean that this is no file drop, so a drag holding just web
// links is treated by its text.
QStringList LocalFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    return files;
}

} // namespace

// ---- Mouse ----

void PaneInput::MousePress(QMouseEvent* e) {
    e->accept();
    const QPoint at = e->position().toPoint();
    // This must come before the test for a press on the selection: the double click has just
    // selected the word under the mouse, so the third press would otherwise count as the start of
    // a drag.
    if (e->button() == Qt::LeftButton && mouse_.ThirdClick(at)) {
        SelectLine(at);
        return;
    }
    const int hit = pane_.view_.HitTest(at);
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const PaneCursor& cursor = pane_.cursor_;
    // The end is exclusive: with 5 to 9 selected, a hit at 5 to 8 may start a drag, while a hit at
    // 9 places the caret. With Shift held, the press extends the selection instead.
    if (e->button() == Qt::LeftButton && !shift && cursor.hasSelection() &&
        hit >= cursor.selectionStart() && hit < cursor.selectionEnd()) {
        // A press on the selection may start dragging it; a click without a drag puts the
        // caret there on release.
        mouse_.dragCandidate = true;
        // The press point is kept so that MouseMove can measure how far the mouse has gone from
        // it.
        mouse_.lastPoint = at;
        return;
    }
    if (e->button() == Qt::LeftButton) {
        PaneCursor c = cursor;
        c.setPosition(hit, shift ? PaneCursor::KeepAnchor : PaneCursor::MoveAnchor);
        pane_.SetCursor(c, false);
        mouse_.selecting = true;
        mouse_.lastPoint = at;
    } else if (e->button() == Qt::MiddleButton && !pane_.readOnly_) {
        PastePrimary(hit);
    }
}

// The block's length includes its break, so a line at 20 of length 6 is selected from 20 to 26,
// the start of the next line. The last line has no next one, and there the end is held to the
// document's last caret position.
void PaneInput::SelectLine(const QPoint& point) {
    // A third click takes the whole line with its break, ready to be cut and moved.
    const PaneDocument& doc = *pane_.doc_;
    const int block = doc.blockAt(pane_.view_.HitTest(point));
    const int start = doc.blockPosition(block);
    PaneCursor c = pane_.cursor_;
    c.setPosition(start);
    c.setPosition(std::min(start + doc.blockLength(block), doc.characterCount() - 1),
                  PaneCursor::KeepAnchor);
    pane_.SetCursor(c, false);
    mouse_.selecting = false;
}

// The caret is moved to the hit without keeping the anchor, so the paste goes in there and does
// not replace the pane's current selection. Platforms without a primary selection do nothing here.
void PaneInput::PastePrimary(int hit) {
    const QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard->supportsSelection()) return;
    PaneCursor c = pane_.cursor_;
    c.setPosition(hit);
    pane_.SetCursor(c, false);
    pane_.insertFromMimeData(clipboard->mimeData(QClipboard::Selection));
}

void PaneInput::MouseMove(QMouseEvent* e) {
    // The distance is counted as across plus down: with a start distance of 10, moving 6 across
    // and 4 down begins the drag. Smaller movements leave the press a click.
    if (mouse_.dragCandidate && (e->buttons() & Qt::LeftButton) &&
        (e->position().toPoint() - mouse_.lastPoint).manhattanLength() >=
            QApplication::startDragDistance()) {
        // The flag is cleared first because DragSelection does not return until the drag has
        // ended.
        mouse_.dragCandidate = false;
        DragSelection();
        return;
    }
    if (!mouse_.selecting || !(e->buttons() & Qt::LeftButton)) return;
    mouse_.lastPoint = e->position().toPoint();
    PaneCursor c = pane_.cursor_;
    c.setPosition(pane_.view_.HitTest(mouse_.lastPoint), PaneCursor::KeepAnchor);
    pane_.SetCursor(c, false);
    // Outside the view, the timer keeps the selection growing while the mouse rests and sends no
    // events. A running timer is left alone, since restarting it on each move would put off its
    // next tick.
    if (pane_.viewport()->rect().contains(mouse_.lastPoint))
        mouse_.dragScroll.stop();
    else if (!mouse_.dragScroll.isActive())
        mouse_.dragScroll.start(50, &pane_);
}

bool PaneInput::Timer(QTimerEvent* e) {
    if (e->timerId() != mouse_.dragScroll.timerId()) return false;
    // Selecting with the mouse beyond the view scrolls it.
    const QRect r = pane_.viewport()->rect();
    const QPoint at = mouse_.lastPoint;
    QScrollBar* v = pane_.verticalScrollBar();
    // The vertical bar counts rows, so this is one row for each 50 ms tick, about twenty a second
    // at most.
    if (at.y() < r.top()) v->setValue(v->value() - 1);
    if (at.y() > r.bottom()) v->setValue(v->value() + 1);
    QScrollBar* h = pane_.horizontalScrollBar();
    // The horizontal bar counts pixels, so the step is given as two cells' width.
    const int step = 2 * pane_.CellWidth();
    if (at.x() < r.left()) h->setValue(h->value() - step);
    if (at.x() > r.right()) h->setValue(h->value() + step);
    PaneCursor c = pane_.cursor_;
    // The same mouse point lies over other text after the scrolling, so it is hit-tested again to
    // extend the selection.
    c.setPosition(pane_.view_.HitTest(at), PaneCursor::KeepAnchor);
    pane_.SetCursor(c, false);
    return true;
}

void PaneInput::MouseRelease(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // The press on the selection never became a drag, so it counts as a click and the caret goes
    // where the button came up.
    if (mouse_.dragCandidate) {
        mouse_.dragCandidate = false;
        PaneCursor c = pane_.cursor_;
        c.setPosition(pane_.view_.HitTest(e->position().toPoint()));
        pane_.SetCursor(c, false);
    }
    mouse_.selecting = false;
    mouse_.dragScroll.stop();
    // The selection is offered once, on release, and not at each step of the mouse.
    ShareSelection();
}

void PaneInput::ShareSelection() {
    QClipboard* clipboard = QApplication::clipboard();
    // With nothing selected, the primary selection is left as it was, so clearing a selection here
    // does not wipe what was offered before. The clipboard takes ownership of the data.
    if (pane_.cursor_.hasSelection() && clipboard->supportsSelection())
        clipboard->setMimeData(pane_.SelectionMimeData(), QClipboard::Selection);
}

void PaneInput::MouseDoubleClick(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const auto [start, end] = pane_.WordAt(pane_.view_.HitTest(e->position().toPoint()));
    PaneCursor c = pane_.cursor_;
    c.setPosition(start);
    c.setPosition(end, PaneCursor::KeepAnchor);
    pane_.SetCursor(c, false);
    // Moving on with the button still down must not reshape the word. The release that follows
    // still shares it through MouseRelease.
    mouse_.selecting = false;
    mouse_.DoubleClicked(e->position().toPoint());
}

// ---- Drag and drop ----

void PaneInput::DragSelection() {
    auto* drag = new QDrag(&pane_);
    drag->setMimeData(pane_.SelectionMimeData());
    mouse_.dragSource = pane_.cursor_; // follows the text while the drag goes on
    mouse_.movedWithin = false;
    const bool readOnly = pane_.readOnly_;
    // exec returns after the drop, so a drop into this same pane has already run DropText and set
    // movedWithin by then. A read-only pane offers a copy only, which keeps its text in place.
    const Qt::DropAction action =
        drag->exec(readOnly ? Qt::CopyAction : Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    // Moved into another pane or program: the text leaves this one.
    if (action == Qt::MoveAction && !mouse_.movedWithin && !readOnly &&
        mouse_.dragSource.hasSelection()) {
        mouse_.dragSource.beginEditBlock();
        mouse_.dragSource.removeSelectedText();
        mouse_.dragSource.endEditBlock();
    }
    // A null dragSource is how DropText knows that no drag from this pane is going on.
    mouse_.dragSource = PaneCursor();
    mouse_.movedWithin = false;
}

void PaneInput::DragEnter(QDragEnterEvent* e) {
    if ((pane_.OnDropFiles && !LocalFiles(e->mimeData()).isEmpty()) ||
        (!pane_.readOnly_ && e->mimeData()->hasText()))
        e->acceptProposedAction();
    else
        e->ignore();
}

void PaneInput::DragMove(QDragMoveEvent* e) {
    // Files go to the host as a whole and not to a place in the text, so no drop position is set
    // for them.
    if (pane_.OnDropFiles && !LocalFiles(e->mimeData()).isEmpty()) {
        e->acceptProposedAction();
        return;
    }
    if (pane_.readOnly_ || !e->mimeData()->hasText()) {
        e->ignore();
        return;
    }
    // PaneView paints a caret at this position, and Drop inserts there, so the text lands where
    // the user was shown.
    mouse_.dropPosition = pane_.view_.HitTest(e->position().toPoint());
    pane_.viewport()->update();
    e->acceptProposedAction();
}

void PaneInput::DragLeave(QDragLeaveEvent*) {
    mouse_.dropPosition = -1;
    pane_.viewport()->update();
}

void PaneInput::Drop(QDropEvent* e) {
    const int at = mouse_.dropPosition >= 0 ? mouse_.dropPosition
                                            : pane_.view_.HitTest(e->position().toPoint());
    mouse_.dropPosition = -1;
    // Files win over text when the data has both, and they are taken even by a read-only pane,
    // because the host decides what to do with them.
    const QStringList files = pane_.OnDropFiles ? LocalFiles(e->mimeData()) : QStringList();
    if (!files.isEmpty()) {
        e->acceptProposedAction();
        pane_.OnDropFiles(pane_, files);
        return;
    }
    if (pane_.readOnly_ || !e->mimeData()->hasText()) {
        e->ignore();
        return;
    }
    DropText(e, at);
}

void PaneInput::DropText(QDropEvent* e, int at) {
    // A drag from this pane that asks for a copy is not a move; its text is inserted and the
    // original stays.
    const bool ownMove =
        !mouse_.dragSource.isNull() && e->source() == &pane_ && e->dropAction() == Qt::MoveAction;
    // Both ends count as inside: with 4 to 9 selected, a drop at 4 or at 9 would leave the text as
    // it was.
    if (ownMove && at >= mouse_.dragSource.selectionStart() &&
        at <= mouse_.dragSource.selectionEnd()) {
        e->ignore(); // dropped onto itself: nothing moves
        return;
    }
    PaneCursor c = pane_.cursor_;
    c.setPosition(at);
    pane_.SetCursor(c, false);
    if (ownMove) {
        // Moved within the pane: inserted here and taken away there, in one step.
        PaneCursor hold(pane_.doc_);
        // The edit block makes the insertion and the removal one undo step.
        hold.beginEditBlock();
        pane_.insertFromMimeData(e->mimeData());
        // dragSource follows the insertion: when 10 to 14 is dropped at 2, the four new characters
        // shift it to 14 to 18, and the removal still takes the original text.
        mouse_.dragSource.removeSelectedText();
        hold.endEditBlock();
        // DragSelection reads this once exec returns; without it, a move within the pane would
        // have its source removed a second time.
        mouse_.movedWithin = true;
        pane_.EnsureCaretVisible();
    } else {
        pane_.insertFromMimeData(e->mimeData());
    }
    e->acceptProposedAction();
}

} // namespace qm::gui
