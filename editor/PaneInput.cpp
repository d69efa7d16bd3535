// PaneInput: what a pane does with keys, the mouse, input methods, its menu and drag and drop.
#include "editor/PaneInput.h"

#include "editor/TEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <algorithm>

namespace qm::gui {

// ---- Keys ----

bool PaneInput::Event(QEvent* e) {
    // The fill is completed at the ShortcutOverride too, because Qt sends that event before the
    // matching KeyPress and the text must be whole by then.
    switch (e->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::InputMethod:
        // The user reaches for the text: all of it is there first.  (Only the focus coming in,
        // a click or a tab, leaves the text coming in its steps.)
        pane_.CompleteFill();
        break;
    default: break;
    }
    // Key presses and input method events return false, so the pane's normal handling goes on
    // after the fill.
    if (e->type() != QEvent::ShortcutOverride) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    // Reserved keys are tested before the pane's own, so a key in both sets, such as a reserved
    // Ctrl+Right, goes to the host.
    if (keys_.Reserved(*k)) {
        // Leave these keys to the host's commands, which act on the active pane.
        e->ignore();
        return true;
    }
    // Keys the pane edits or moves with are its own, before any shortcut of the window.
    if (PaneKeys::Own(*k)) {
        // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary KeyPress instead of
        // looking for a matching shortcut.
        e->accept();
        return true;
    }
    return false;
}

// The host's OnKeyDown comes first and can swallow the key; then moves are tried, then edits. A
// key none of them takes is ignored, which lets Qt pass it on to the parent widget.
void PaneInput::KeyPress(QKeyEvent* e) {
    if (pane_.OnKeyDown && pane_.OnKeyDown(pane_, *e)) {
        e->accept();
        return;
    }
    if (MoveByKey(e) || EditByKey(e)) {
        e->accept();
        return;
    }
    e->ignore();
}

bool PaneInput::MoveByKey(QKeyEvent* e) {
    if (e->matches(QKeySequence::SelectAll)) {
        pane_.selectAll();
        return true;
    }
    // Paging is tried apart from the table behind MoveOf, because it moves the scroll bar as well
    // as the caret.
    if (MoveByPage(e)) return true;
    const std::optional<PaneKeys::Move> m = PaneKeys::MoveOf(*e);
    if (!m) return false;
    const bool sideways =
        m->op == PaneCursor::NextCharacter || m->op == PaneCursor::PreviousCharacter;
    if (!m->select && sideways && pane_.cursor_.hasSelection()) {
        // An arrow key ends a selection at its own side.
        PaneCursor c = pane_.cursor_;
        // With 3 to 8 selected, Right puts the caret at 8 and Left at 3; it does not step one
        // character further.
        c.setPosition(m->op == PaneCursor::NextCharacter ? c.selectionEnd() : c.selectionStart());
        pane_.SetCursor(c, true);
        return true;
    }
    pane_.moveCursor(m->op, m->select ? PaneCursor::KeepAnchor : PaneCursor::MoveAnchor);
    // A selection made by these keys is offered to the primary selection at once, as a mouse
    // selection is on release.
    if (m->select) ShareSelection();
    return true;
}

bool PaneInput::MoveByPage(QKeyEvent* e) {
    const bool down =
        e->matches(QKeySequence::MoveToNextPage) || e->matches(QKeySequence::SelectNextPage);
    const bool up = e->matches(QKeySequence::MoveToPreviousPage) ||
                    e->matches(QKeySequence::SelectPreviousPage);
    if (!down && !up) return false;
    const bool select =
        e->matches(QKeySequence::SelectNextPage) || e->matches(QKeySequence::SelectPreviousPage);
    // The page is a signed number of rows: with 40 rows visible, Page Down gives 40 and Page Up
    // gives -40.
    const int page = pane_.VisibleRows() * (down ? 1 : -1);
    const int to = pane_.RowMovePosition(pane_.cursor_.position(), page);
    // The wanted x is saved before SetCursor and put back after it, so a run of page moves keeps
    // aiming at the same column even across shorter rows.
    const int keepX = pane_.desiredX_;
    QScrollBar* v = pane_.verticalScrollBar();
    // QScrollBar limits the value to its range, so near either end the view may scroll by less
    // than a page.
    v->setValue(v->value() + page);
    PaneCursor c = pane_.cursor_;
    c.setPosition(to, select ? PaneCursor::KeepAnchor : PaneCursor::MoveAnchor);
    pane_.SetCursor(c, true);
    pane_.desiredX_ = keepX;
    return true;
}

// This edits without looking at readOnly_ itself; EditByKey calls it after that test, and another
// caller would have to test first.
bool PaneInput::CommandByKey(QKeyEvent* e) {
    if (e->matches(QKeySequence::Undo))
        pane_.undo();
    else if (e->matches(QKeySequence::Redo) || PaneKeys::IsCtrlY(*e))
        pane_.redo();
    else if (e->matches(QKeySequence::Cut))
        pane_.cut();
    else if (e->matches(QKeySequence::Paste))
        pane_.paste();
    else
        return false;
    return true;
}

bool PaneInput::EditByKey(QKeyEvent* e) {
    // Copy changes nothing, so it is tried before the read-only test. The branches after that test
    // edit the text, and in a read-only pane their keys return false and end up ignored by
    // KeyPress.
    if (e->matches(QKeySequence::Copy)) {
        pane_.copy();
        return true;
    }
    if (pane_.readOnly_) return false;
    if (CommandByKey(e)) return true;
    if (e->matches(QKeySequence::DeleteStartOfWord)) {
        pane_.DeleteSelectionOr(PaneCursor::PreviousWord, EditRun::Backspacing);
    } else if (e->matches(QKeySequence::DeleteEndOfWord)) {
        pane_.DeleteSelectionOr(PaneCursor::NextWord, EditRun::Deleting);
    } else if (e->key() == Qt::Key_Backspace && !(e->modifiers() & ~Qt::ShiftModifier)) {
        // Backspace is matched by key and modifiers, so Shift+Backspace deletes as well, while
        // Ctrl or Alt with it does not reach this branch's deletion.
        pane_.DeleteSelectionOr(PaneCursor::PreviousCharacter, EditRun::Backspacing);
    } else if (e->matches(QKeySequence::Delete)) {
        pane_.DeleteSelectionOr(PaneCursor::NextCharacter, EditRun::Deleting);
    } else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Shift+Return too: a break is a break here, and a step of its own.
        pane_.InsertText(QStringLiteral("\n"));
    } else if (PaneKeys::TypesText(*e)) {
        pane_.InsertText(e->text(), EditRun::Typing);
    } else {
        return false;
    }
    return true;
}

// ---- Input methods ----

void PaneInput::InputMethod(QInputMethodEvent* e) {
    if (pane_.readOnly_) {
        e->ignore();
        return;
    }
    PaneCursor& cursor = pane_.cursor_;
    // An event with an empty commit string still counts as a commit when it asks for existing text
    // to be replaced.
    const bool commits = !e->commitString().isEmpty() || e->replacementLength() > 0;
    if (commits || !e->preeditString().isEmpty()) {
        // The edit block joins the removals and the insertion into one undo step.
        cursor.beginEditBlock();
        // The selection goes even when the event brings only composing text, since composing
        // starts in its place. It must go first, as the replacement range below counts from the
        // caret left afterwards.
        if (cursor.hasSelection()) cursor.removeSelectedText();
        if (e->replacementLength() > 0) {
            // replacementStart counts from the caret and is usually negative: with the caret at
            // 10, a start of -3 and a length of 3 remove 7 to 10. A start before the document is
            // raised to 0, and the end is held to the last caret position.
            const int from = std::max(0, cursor.position() + e->replacementStart());
            const int last = pane_.doc_->characterCount() - 1;
            cursor.setPosition(from);
            cursor.setPosition(std::min(from + e->replacementLength(), last),
                               PaneCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        if (!e->commitString().isEmpty()) cursor.insertText(e->commitString());
        cursor.endEditBlock();
    }
    // Composing text is kept here and not in the document; PaneView::LayOut puts it in at the
    // caret. An event with no text at all still gets here, so the stored state follows the input
    // method.
    pane_.preedit_.Take(*e);
    e->accept();
    pane_.viewport()->update(); // the text being composed
    pane_.AfterEdit(true);
}

// ---- Wheel and menu ----

bool PaneInput::Wheel(QWheelEvent* e) {
    // A purely horizontal wheel movement is not offered to the host and stays with the pane's own
    // scrolling.
    if (e->angleDelta().y() == 0 || !pane_.OnMouseWheel || !pane_.OnMouseWheel(pane_, *e))
        return false;
    e->accept();
    return true;
}

void PaneInput::ContextMenu(QContextMenuEvent* e) {
    ShowMenu(e->globalPos());
}

void PaneInput::ShowMenu(const QPoint& globalPos) {
    if (popup_) {
        popup_->exec(globalPos);
        return;
    }
    TEditor* pane = &pane_;
    // The menu lives on the stack and exec returns when it closes, so the enabled states below are
    // worked out once for each opening.
    QMenu menu(pane);
    const bool editable = !pane_.readOnly_;
    const PaneDocument* doc = pane_.doc_;
    menu.addAction(TEditor::tr("&Undo"), pane, &TEditor::undo)
        ->setEnabled(editable && doc->isUndoAvailable());
    menu.addAction(TEditor::tr("&Redo"), pane, &TEditor::redo)
        ->setEnabled(editable && doc->isRedoAvailable());
    menu.addSeparator();
    const bool selection = pane_.cursor_.hasSelection();
    menu.addAction(TEditor::tr("Cu&t"), pane, &TEditor::cut)->setEnabled(editable && selection);
    menu.addAction(TEditor::tr("&Copy"), pane, &TEditor::copy)->setEnabled(selection);
    // The clipboard's data can be null, so the pointer is tested before hasText is asked.
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    menu.addAction(TEditor::tr("&Paste"), pane, &TEditor::paste)
        ->setEnabled(editable && clip && clip->hasText());
    menu.addAction(TEditor::tr("Delete"), pane,
                   [pane] {
                       // The call names the next character as what to delete when nothing is
                       // selected; this test keeps the menu entry to selections.
                       if (pane->cursor_.hasSelection())
                           pane->DeleteSelectionOr(PaneCursor::NextCharacter);
                   })
        ->setEnabled(editable && selection);
    menu.addSeparator();
    menu.addAction(TEditor::tr("Select All"), pane, &TEditor::selectAll);
    menu.exec(globalPos);
}

} // namespace qm::gui
