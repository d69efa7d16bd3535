// TEditor: keys, mouse, input methods, the clipboard and drag and drop.
#include "editor/CharCells.h"
#include "editor/LfText.h"
#include "editor/PaneKeys.h"
#include "editor/TEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <algorithm>

namespace qm::gui {

namespace {

// Characters looked at around a position to find word boundaries.
constexpr int kWordWindow = 256;

} // namespace

// ---- Positions ----

int TEditor::NextCharPosition(int position) const {
    // characterCount includes the separator that closes the last block, so the last caret position
    // is one less: "abc" counts 4 and ends at 3.
    const int end = doc_->characterCount() - 1;
    if (position >= end) return end;
    const QChar c = doc_->characterAt(position);
    // A character outside the BMP takes two UTF-16 units. From 5, with a pair at 5 and 6, the
    // caret goes to 7, so it doesn't stop between the halves, where an edit would split the
    // character.
    if (c.isHighSurrogate() && doc_->characterAt(position + 1).isLowSurrogate())
        return position + 2;
    return position + 1;
}

// Mirror of NextCharPosition: it looks at the two units before the position and steps over both
// when they form a surrogate pair. The test for position 2 or more keeps the second look-back
// inside the text.
int TEditor::PreviousCharPosition(int position) const {
    if (position <= 0) return 0;
    if (position >= 2 && doc_->characterAt(position - 1).isLowSurrogate() &&
        doc_->characterAt(position - 2).isHighSurrogate())
        return position - 2;
    return position - 1;
}

// Finds where a word move from the position lands. It walks the boundaries of a slice of the line
// until one starts a word. In "foo bar", forward from 1 passes the boundary at 3, which only ends
// "foo", and stops at 4; back from 4 also passes 3 and stops at 0.
int TEditor::WordPosition(int position, bool forward) const {
    const QTextBlock block = doc_->findBlock(position);
    const int inBlock = position - block.position();
    // The block's length counts its separator, so this is the number of characters in the line
    // itself.
    const int length = block.length() - 1;
    // At the end of a line the move crosses the break to the start of the next line; in the last
    // line the clamp keeps it at the end of the text.
    if (forward && inBlock >= length) return std::min(position + 1, doc_->characterCount() - 1);
    if (!forward && inBlock == 0) return std::max(0, position - 1);
    // Word boundaries within a window of the block around the position.
    const int from = std::max(0, inBlock - kWordWindow);
    // The window bounds the cost on very long lines. At offset 1000 of a 5000 character line it
    // covers 744 to 1256, and finder positions must have 744 added to become line offsets again.
    const int to = std::min(length, inBlock + kWordWindow);
    const QString text = SliceOf(block, from, to - from);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(inBlock - from);
    for (;;) {
        const qsizetype next = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
        // The finder answers -1 when no boundary is left, so the move ends at the window's edge on
        // that side, which is the line's edge for short lines.
        if (next < 0) return block.position() + (forward ? to : from);
        // Stop at the start of a word going back, and after the spaces past a word going on.
        const bool startsWord = finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem;
        if (!forward && startsWord) return block.position() + from + int(next);
        // The end of the slice counts as a stop too, so a forward move in the last word of a line
        // ends after that word: from 5 in "foo bar" it gives 7.
        if (forward && (startsWord || next == text.size()))
            return block.position() + from + int(next);
    }
}

// Gives the document positions of the two word boundaries around a position, used for a double
// click. Position 5 in a line "foo bar" that starts at 0 gives 4 and 7. The stretch is whatever
// lies between the boundaries, so it need not be a word.
std::pair<int, int> TEditor::WordAt(int position) const {
    const QTextBlock block = doc_->findBlock(position);
    const int inBlock = position - block.position();
    const int from = std::max(0, inBlock - kWordWindow);
    const QString text = SliceOf(block, from, inBlock + kWordWindow - from);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(inBlock - from);
    qsizetype start = finder.isAtBoundary() ? finder.position() : finder.toPreviousBoundary();
    // toPreviousBoundary may have moved the finder, so it is put back before the search for the
    // end; otherwise the end could be found before the position.
    finder.setPosition(inBlock - from);
    qsizetype end = finder.toNextBoundary();
    if (start < 0) start = 0;
    if (end < 0) end = text.size();
    return {block.position() + from + int(start), block.position() + from + int(end)};
}

// Moves by display rows, so a wrapped line counts as several. It may set desiredX_ as a side
// effect, and callers that go on to change the cursor save and restore that value around it.
int TEditor::RowMovePosition(int position, int rows) {
    const int row = DisplayRowOf(position);
    const int target = std::clamp(row + rows, 0, std::max(0, rows_.Total() - 1));
    // A negative desiredX_ means that no column is held. The held x includes the horizontal scroll
    // offset, so it still names the same column after the view scrolls sideways, and passing a
    // short row doesn't lose it.
    if (desiredX_ < 0) desiredX_ = view_.XOfPosition(position) + horizontalScrollBar()->value();
    // With no row left to move to, Up on the first row goes to the start of the text and Down on
    // the last row to its end.
    if (target == row) return rows < 0 ? 0 : doc_->characterCount() - 1;
    return view_.PositionAtX(target, desiredX_ - horizontalScrollBar()->value());
}

// Finds the start or end of the display row that holds the position. RowSpan works in offsets from
// the block's start, so the block's position is added to whatever is returned.
int TEditor::RowEdgePosition(int position, bool start) const {
    const QTextBlock block = doc_->findBlock(position);
    // DisplayRowOf counts rows over the whole document; taking off the block's first row leaves
    // the row's index within its own line.
    const int row = DisplayRowOf(position) - rows_.FirstRow(block.blockNumber());
    const auto [from, end] = view_.RowSpan(block, row);
    // The end of a row that is not its line's last is the next row's start; when the row ends
    // in a space the caret stays before it, on this row (as Qt's own panes do).
    if (!start && end < block.length() - 1 && end > from &&
        doc_->characterAt(block.position() + end - 1) == u' ')
        return block.position() + end - 1;
    // For a block at 100 whose first of several rows spans 0 to 10 and ends in a space, the end
    // was already returned as 109. Here a last row, or one broken without a space, gives its plain
    // end.
    return block.position() + (start ? from : end);
}

// Turns a move into a target position, or -1 for one it doesn't handle. The block moves start from
// the block of cursor_ and the others from pos, so pos should be the caret's own position, as
// moveCursor passes it.
int TEditor::MoveTarget(QTextCursor::MoveOperation op, int pos) {
    const QTextBlock block = cursor_.block();
    switch (op) {
    case QTextCursor::Start: return 0;
    case QTextCursor::End: return doc_->characterCount() - 1;
    case QTextCursor::StartOfBlock: return block.position();
    case QTextCursor::EndOfBlock: return block.position() + block.length() - 1;
    // Without a next block the target is pos itself, so the caret stays put; -1 would hand the
    // move to Qt instead.
    case QTextCursor::NextBlock: return block.next().isValid() ? block.next().position() : pos;
    case QTextCursor::PreviousBlock:
        return block.previous().isValid() ? block.previous().position() : pos;
    case QTextCursor::NextCharacter:
    case QTextCursor::Right: return NextCharPosition(pos);
    case QTextCursor::PreviousCharacter:
    case QTextCursor::Left: return PreviousCharPosition(pos);
    case QTextCursor::NextWord:
    case QTextCursor::WordRight: return WordPosition(pos, true);
    case QTextCursor::PreviousWord:
    case QTextCursor::WordLeft: return WordPosition(pos, false);
    case QTextCursor::Down: return RowMovePosition(pos, 1);
    case QTextCursor::Up: return RowMovePosition(pos, -1);
    case QTextCursor::StartOfLine: return RowEdgePosition(pos, true);
    case QTextCursor::EndOfLine: return RowEdgePosition(pos, false);
    default: return -1;
    }
}

void TEditor::moveCursor(QTextCursor::MoveOperation op, QTextCursor::MoveMode mode) {
    // Read before MoveTarget, which can set desiredX_ for a vertical move.
    const int keepX = desiredX_;
    const int to = MoveTarget(op, cursor_.position());
    QTextCursor c = cursor_;
    if (to < 0) {
        c.movePosition(op, mode); // a move the pane leaves to Qt
        SetCursor(c, true);
        return;
    }
    Place(c, to, mode);
    SetCursor(c, true);
    // A column held before the move is put back after SetCursor, so a run of Up and Down keeps
    // aiming at the same x even when a row between is shorter.
    if (op == QTextCursor::Up || op == QTextCursor::Down) desiredX_ = keepX < 0 ? desiredX_ : keepX;
}

// ---- Keys ----

bool TEditor::event(QEvent* e) {
    // Qt sends ShortcutOverride ahead of the key press, so the fill is complete before the key is
    // judged here and before a handler reads or changes the text.
    switch (e->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::FocusIn:
        // The user reaches for the text: all of it is there first.
        CompleteFill();
        break;
    default: break;
    }
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Reserved keys are tested first, so a key that is both reserved and an editing key goes
        // to the host. Returning true with the event ignored skips the base class and leaves the
        // shortcut free to fire.
        if (keys_.Reserved(*k)) {
            // Leave these keys to the host's commands, which act on the active pane.
            e->ignore();
            return true;
        }
        // Keys the pane edits or moves with are its own, before any shortcut of the window.
        if (PaneKeys::Own(*k)) {
            // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press,
            // which then reaches keyPressEvent.
            e->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

void TEditor::SetReservedKeys(QList<QKeySequence> keys) {
    keys_.SetReserved(std::move(keys));
}

// The OnKeyDown hook sees the key first and can consume it by returning true. Then come moves,
// then edits; a key nobody takes is ignored, so Qt offers it to the parent widget.
void TEditor::keyPressEvent(QKeyEvent* e) {
    if (OnKeyDown && OnKeyDown(*this, *e)) {
        e->accept();
        return;
    }
    if (MoveByKey(e) || EditByKey(e)) {
        e->accept();
        return;
    }
    e->ignore();
}

bool TEditor::MoveByKey(QKeyEvent* e) {
    if (e->matches(QKeySequence::SelectAll)) {
        selectAll();
        return true;
    }
    if (e->matches(QKeySequence::MoveToNextPage) || e->matches(QKeySequence::MoveToPreviousPage) ||
        e->matches(QKeySequence::SelectNextPage) || e->matches(QKeySequence::SelectPreviousPage)) {
        const bool down =
            e->matches(QKeySequence::MoveToNextPage) || e->matches(QKeySequence::SelectNextPage);
        const bool select = e->matches(QKeySequence::SelectNextPage) ||
                            e->matches(QKeySequence::SelectPreviousPage);
        // Signed number of rows, negative for a page up. The caret and the scroll bar both move by
        // it, so the caret keeps its height in the view unless one of them meets its limit.
        const int page = VisibleRows() * (down ? 1 : -1);
        const int to = RowMovePosition(cursor_.position(), page);
        // Taken after RowMovePosition, which has set the column if none was held, and put back
        // once SetCursor is done, so that repeated paging stays in one column.
        const int keepX = desiredX_;
        verticalScrollBar()->setValue(verticalScrollBar()->value() + page);
        QTextCursor c = cursor_;
        Place(c, to, select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        SetCursor(c, true);
        desiredX_ = keepX;
        return true;
    }
    // No value means the key is not a move, and keyPressEvent then tries it as an edit.
    const std::optional<PaneKeys::Move> m = PaneKeys::MoveOf(*e);
    if (!m) return false;
    const bool sideways =
        m->op == QTextCursor::NextCharacter || m->op == QTextCursor::PreviousCharacter;
    if (!m->select && sideways && cursor_.hasSelection()) {
        // An arrow key ends a selection at its own side.
        QTextCursor c = cursor_;
        // With 4 to 9 selected, Right puts the caret at 9 and Left at 4, wherever in the selection
        // the caret stood; neither steps a character further.
        Place(c, m->op == QTextCursor::NextCharacter ? c.selectionEnd() : c.selectionStart());
        SetCursor(c, true);
        return true;
    }
    moveCursor(m->op, m->select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    // A selection made by keys is offered to the selection clipboard just as one made with the
    // mouse is on release.
    if (m->select) ShareSelection();
    return true;
}

// Runs the edit bound to a key and returns whether there was one. The order matters: the standard
// bindings are tried before plain text, so a bound key isn't typed.
bool TEditor::EditByKey(QKeyEvent* e) {
    if (e->matches(QKeySequence::Copy)) {
        copy();
        return true;
    }
    // Copying works in a read-only pane; the keys below change the text, and there they are left
    // unhandled.
    if (readOnly_) return false;
    if (e->matches(QKeySequence::Undo)) {
        undo();
    } else if (e->matches(QKeySequence::Redo) || PaneKeys::IsCtrlY(*e)) {
        redo();
    } else if (e->matches(QKeySequence::Cut)) {
        cut();
    } else if (e->matches(QKeySequence::Paste)) {
        paste();
    } else if (e->matches(QKeySequence::DeleteStartOfWord)) {
        DeleteSelectionOr(QTextCursor::PreviousWord, EditRun::Backspacing);
    } else if (e->matches(QKeySequence::DeleteEndOfWord)) {
        DeleteSelectionOr(QTextCursor::NextWord, EditRun::Deleting);
    } else if (e->key() == Qt::Key_Backspace && !(e->modifiers() & ~Qt::ShiftModifier)) {
        // Shift is allowed because Shift+Backspace should delete as well. With another modifier
        // the key doesn't count as a plain Backspace.
        DeleteSelectionOr(QTextCursor::PreviousCharacter, EditRun::Backspacing);
    } else if (e->matches(QKeySequence::Delete)) {
        DeleteSelectionOr(QTextCursor::NextCharacter, EditRun::Deleting);
    } else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Shift+Return too: a break is a break here, and a step of its own.
        InsertText(QStringLiteral("\n"));
    } else if (PaneKeys::TypesText(*e)) {
        // The Typing run lets successive characters join one undo step, while the line break above
        // is inserted without naming a run.
        InsertText(e->text(), EditRun::Typing);
    } else {
        return false;
    }
    return true;
}

// Opens the edit block that EndEdit closes, so the two must be paired on each path. Joining the
// previous block makes the new change part of the last undo step: a character typed at 5 leaves
// the caret at 6, and the next one can join if typed there.
void TEditor::BeginEdit(EditRun run) {
    // A run goes on while the caret stands where its last edit left it and nothing else has
    // touched the text since (any other change ends it, see LinesChanged).
    if (runs_.GoesOn(run, cursor_.position(), cursor_.hasSelection()))
        cursor_.joinPreviousEditBlock();
    else
        cursor_.beginEditBlock();
}

void TEditor::EndEdit(EditRun run) {
    cursor_.endEditBlock();
    // The caret is read after the edit, since this is the place where the next edit of the same
    // run has to begin.
    runs_.Ended(run, cursor_.position());
}

// Common path for typing, pasting and dropping text. QTextCursor::insertText replaces a selection,
// so that needs no removal of its own.
void TEditor::InsertText(const QString& text, EditRun run) {
    if (readOnly_) return;
    BeginEdit(run);
    cursor_.insertText(text);
    EndEdit(run);
    AfterEdit();
}

// Deletes the selection if there is one; op matters only without it, and then says how far to
// delete from the caret.
void TEditor::DeleteSelectionOr(QTextCursor::MoveOperation op, EditRun run) {
    if (readOnly_) return;
    if (cursor_.hasSelection()) {
        BeginEdit(EditRun::None); // deleting a selection is a step of its own
        // EndEdit must be told the same kind as BeginEdit, or the removal of a selection would be
        // noted as part of a Backspace or Delete run.
        run = EditRun::None;
    } else {
        const int pos = cursor_.position();
        int to = pos;
        switch (op) {
        case QTextCursor::PreviousCharacter: to = PreviousCharPosition(pos); break;
        case QTextCursor::NextCharacter: to = NextCharPosition(pos); break;
        case QTextCursor::PreviousWord: to = WordPosition(pos, false); break;
        default: to = WordPosition(pos, true); break;
        }
        // Backspace at the start of the text or Delete at its end has nothing to remove. Leaving
        // before BeginEdit keeps the pair balanced and opens no edit block.
        if (to == pos) return;
        BeginEdit(run);
        // The stretch is selected on cursor_ itself, keeping the anchor at the old caret, so that
        // removeSelectedText below serves both branches.
        Place(cursor_, to, QTextCursor::KeepAnchor);
    }
    cursor_.removeSelectedText();
    EndEdit(run);
    AfterEdit();
}

// Last step of an edit, to be called after the edit block is closed. Dropping the held column
// makes the next vertical move measure it afresh from the new caret; keepColumn leaves it alone.
void TEditor::AfterEdit(bool keepColumn) {
    if (!keepColumn) desiredX_ = -1;
    EnsureCaretVisible();
    if (cursor_.position() != lastCaret_) CaretChanged(); // unless told already
}

// ---- Commands ----

QMimeData* TEditor::SelectionMimeData() const {
    // The caller takes ownership; in this class the object goes straight to the clipboard or to a
    // QDrag, which both take charge of it.
    auto* data = new QMimeData;
    // QTextCursor::selectedText separates paragraphs with U+2029 instead of a line feed, so the
    // breaks are converted before the text leaves the pane.
    data->setText(WithLfBreaks(cursor_.selectedText()));
    return data;
}

void TEditor::copy() {
    if (cursor_.hasSelection()) QApplication::clipboard()->setMimeData(SelectionMimeData());
}

void TEditor::cut() {
    // Without a selection nothing is copied either, so the clipboard keeps what it held.
    if (readOnly_ || !cursor_.hasSelection()) return;
    copy();
    // The selection is known to exist here, so the move passed is not used.
    DeleteSelectionOr(QTextCursor::NextCharacter);
}

void TEditor::paste() {
    if (readOnly_) return;
    insertFromMimeData(QApplication::clipboard()->mimeData());
}

void TEditor::insertFromMimeData(const QMimeData* source) {
    // A clipboard may have no data to give, so a null source is accepted and does nothing, as does
    // one without text.
    if (readOnly_ || !source || !source->hasText()) return;
    InsertText(CrLfToLf(source->text()));
}

// The block held open delays the document's report of the change until doc_->undo has put cursor_
// in its new place, so code that reacts to the change finds the caret already moved. redo works
// the same way.
void TEditor::undo() {
    if (readOnly_) return;
    QTextCursor hold(doc_);
    hold.beginEditBlock(); // see Place
    doc_->undo(&cursor_);
    hold.endEditBlock();
    AfterEdit();
}

void TEditor::redo() {
    if (readOnly_) return;
    QTextCursor hold(doc_);
    hold.beginEditBlock();
    doc_->redo(&cursor_);
    hold.endEditBlock();
    AfterEdit();
}

void TEditor::selectAll() {
    QTextCursor c(doc_);
    c.select(QTextCursor::Document);
    SetCursor(c, false);
    emit selectionChanged();
}

// ---- Input methods ----

void TEditor::inputMethodEvent(QInputMethodEvent* e) {
    if (readOnly_) {
        e->ignore();
        return;
    }
    // A replacement with an empty commit string is still a change: it deletes text.
    const bool commits = !e->commitString().isEmpty() || e->replacementLength() > 0;
    if (commits || !e->preeditString().isEmpty()) {
        // One edit block covers removing the selection, the replacement and the commit, so a
        // single undo takes them back together. Starting to compose also removes the selection,
        // even before a commit.
        cursor_.beginEditBlock();
        if (cursor_.hasSelection()) cursor_.removeSelectedText();
        if (e->replacementLength() > 0) {
            // The replacement start is relative to the caret. With the caret at 10, a start of -3
            // and a length of 3, the text from 7 to 10 is replaced. The selection must be gone
            // first, as its removal moves the caret.
            const int from = std::max(0, cursor_.position() + e->replacementStart());
            cursor_.setPosition(from);
            cursor_.setPosition(std::min(from + e->replacementLength(), doc_->characterCount() - 1),
                                QTextCursor::KeepAnchor);
            cursor_.removeSelectedText();
        }
        if (!e->commitString().isEmpty()) cursor_.insertText(e->commitString());
        cursor_.endEditBlock();
    }
    // Text still being composed is kept in preedit_ and not inserted in the document; only the
    // commit string above goes there.
    preedit_.Take(*e);
    e->accept();
    viewport()->update(); // the text being composed
    AfterEdit(true);
}

QVariant TEditor::inputMethodQuery(Qt::InputMethodQuery query) const {
    const QTextBlock block = cursor_.block();
    // Surrounding text: a window of the caret's line, so a long line costs little.
    const int inBlock = cursor_.positionInBlock();
    // Positions given to the input method count from here, not from the line's start, and must
    // match the surrounding text. At offset 3000 the window starts at 1976 and the caret is
    // reported at 1024.
    const int from = std::max(0, inBlock - kWordWindow * 4);
    switch (query) {
    case Qt::ImEnabled: return !readOnly_;
    case Qt::ImHints: return int(inputMethodHints());
    case Qt::ImFont: return look_.font;
    case Qt::ImCursorRectangle:
        // cursorRect is in viewport coordinates, while the input method works in those of the
        // widget, so the viewport's offset is added.
        return QRectF(cursorRect().translated(viewport()->geometry().topLeft()));
    case Qt::ImAnchorRectangle:
        return QRectF(cursorRect().translated(viewport()->geometry().topLeft()));
    case Qt::ImCursorPosition: return inBlock - from;
    case Qt::ImAnchorPosition:
        // The anchor may lie in another line, so it is first clamped to the caret's line.
        return std::clamp(cursor_.anchor() - block.position(), 0, block.length() - 1) - from;
    case Qt::ImSurroundingText: return SliceOf(block, from, inBlock + kWordWindow * 4 - from);
    case Qt::ImCurrentSelection: return cursor_.selectedText();
    case Qt::ImMaximumTextLength: return QVariant();
    default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// ---- Focus, caret blinking ----

bool TEditor::focusNextPrevChild(bool next) {
    // Refusing to move the focus lets Tab arrive as a key press in an editable pane; in a
    // read-only one it goes on to the next widget.
    if (!readOnly_) return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void TEditor::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    RestartBlink();
    viewport()->update();
    if (OnEnter) OnEnter(*this);
    if (OnCaretMoved) OnCaretMoved(*this);
}

void TEditor::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    blink_.Stop();
    viewport()->update();
}

void TEditor::RestartBlink() {
    blink_.Restart(hasFocus(), this);
}

void TEditor::timerEvent(QTimerEvent* e) {
    if (blink_.Tick(e->timerId())) {
        // Repaints just the caret's surroundings, two pixels wider on each side, rather than the
        // whole view at each blink.
        viewport()->update(cursorRect().adjusted(-2, 0, 2, 0));
        return;
    }
    if (e->timerId() == mouse_.dragScroll.timerId()) {
        // Selecting with the mouse beyond the view scrolls it.
        const QRect r = viewport()->rect();
        QScrollBar* v = verticalScrollBar();
        if (mouse_.lastPoint.y() < r.top()) v->setValue(v->value() - 1);
        if (mouse_.lastPoint.y() > r.bottom()) v->setValue(v->value() + 1);
        QScrollBar* h = horizontalScrollBar();
        if (mouse_.lastPoint.x() < r.left()) h->setValue(h->value() - 2 * look_.cellWidth);
        if (mouse_.lastPoint.x() > r.right()) h->setValue(h->value() + 2 * look_.cellWidth);
        QTextCursor c = cursor_;
        // The hit test comes after the scrolling, so the selection grows to the text now under the
        // pointer. As this runs from a timer, it goes on while the mouse is held still outside the
        // view.
        Place(c, view_.HitTest(mouse_.lastPoint), QTextCursor::KeepAnchor);
        SetCursor(c, false);
        return;
    }
    QAbstractScrollArea::timerEvent(e);
}

// ---- Mouse ----

void TEditor::mousePressEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    if (e->button() == Qt::LeftButton && mouse_.ThirdClick(at)) {
        // A third click takes the whole line with its break, ready to be cut and moved.
        const QTextBlock block = doc_->findBlock(view_.HitTest(at));
        QTextCursor c = cursor_;
        Place(c, block.position());
        // The block's length includes its break: a line "hello" at 10 selects 10 to 16. The last
        // line has no break to take, so the clamp stops at 15 when the text ends there.
        Place(c, std::min(block.position() + block.length(), doc_->characterCount() - 1),
              QTextCursor::KeepAnchor);
        SetCursor(c, false);
        mouse_.selecting = false;
        e->accept();
        return;
    }
    const int hit = view_.HitTest(at);
    if (e->button() == Qt::LeftButton && !(e->modifiers() & Qt::ShiftModifier) &&
        cursor_.hasSelection() && hit >= cursor_.selectionStart() && hit < cursor_.selectionEnd()) {
        // A press on the selection may start dragging it; a click without a drag puts the
        // caret there on release.
        mouse_.dragCandidate = true;
        // Kept as the point from which mouseMoveEvent measures whether the drag distance has been
        // reached.
        mouse_.lastPoint = at;
        e->accept();
        return;
    }
    if (e->button() == Qt::LeftButton) {
        QTextCursor c = cursor_;
        Place(c, hit,
              e->modifiers() & Qt::ShiftModifier ? QTextCursor::KeepAnchor
                                                 : QTextCursor::MoveAnchor);
        SetCursor(c, false);
        mouse_.selecting = true;
        mouse_.lastPoint = at;
    } else if (e->button() == Qt::MiddleButton && !readOnly_) {
        const QClipboard* clipboard = QApplication::clipboard();
        // Only platforms with a separate mouse selection, such as X11, paste on a middle click.
        // The caret is placed at the click first, because insertFromMimeData inserts at the caret.
        if (clipboard->supportsSelection()) {
            QTextCursor c = cursor_;
            Place(c, hit);
            SetCursor(c, false);
            insertFromMimeData(clipboard->mimeData(QClipboard::Selection));
        }
    }
    e->accept();
}

void TEditor::mouseMoveEvent(QMouseEvent* e) {
    if (mouse_.dragCandidate && (e->buttons() & Qt::LeftButton) &&
        (e->position().toPoint() - mouse_.lastPoint).manhattanLength() >=
            QApplication::startDragDistance()) {
        // Cleared before the drag starts, because QDrag::exec runs its own event loop and returns
        // only when the drag is over.
        mouse_.dragCandidate = false;
        DragSelection();
        return;
    }
    if (!mouse_.selecting || !(e->buttons() & Qt::LeftButton)) return;
    mouse_.lastPoint = e->position().toPoint();
    QTextCursor c = cursor_;
    // Keeping the anchor makes the selection run from the pressed point to the pointer. Outside
    // the viewport the timer started below carries on, every 50 ms, without further mouse moves.
    Place(c, view_.HitTest(mouse_.lastPoint), QTextCursor::KeepAnchor);
    SetCursor(c, false);
    if (viewport()->rect().contains(mouse_.lastPoint))
        mouse_.dragScroll.stop();
    else if (!mouse_.dragScroll.isActive())
        mouse_.dragScroll.start(50, this);
}

void TEditor::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    if (mouse_.dragCandidate) {
        // Still set at release, so no drag took place: the press was a plain click on the
        // selection, and the caret now goes to that spot.
        mouse_.dragCandidate = false;
        QTextCursor c = cursor_;
        Place(c, view_.HitTest(e->position().toPoint()));
        SetCursor(c, false);
    }
    mouse_.selecting = false;
    // The timer would otherwise keep scrolling and selecting after the button is up.
    mouse_.dragScroll.stop();
    ShareSelection();
}

void TEditor::ShareSelection() {
    QClipboard* clipboard = QApplication::clipboard();
    if (cursor_.hasSelection() && clipboard->supportsSelection())
        clipboard->setMimeData(SelectionMimeData(), QClipboard::Selection);
}

void TEditor::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const auto [start, end] = WordAt(view_.HitTest(e->position().toPoint()));
    QTextCursor c = cursor_;
    Place(c, start);
    Place(c, end, QTextCursor::KeepAnchor);
    SetCursor(c, false);
    // Moves of the mouse while the button is still down must not stretch or shrink the word just
    // selected. The point is then recorded so that mousePressEvent can recognise a third click.
    mouse_.selecting = false;
    mouse_.DoubleClicked(e->position().toPoint());
}

void TEditor::wheelEvent(QWheelEvent* e) {
    // The hook is asked about vertical turns only and takes the event by returning true;
    // everything else scrolls as usual.
    if (e->angleDelta().y() != 0 && OnMouseWheel && OnMouseWheel(*this, *e)) {
        e->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(e);
}

// ---- Menu ----

void TEditor::contextMenuEvent(QContextMenuEvent* e) {
    ShowMenu(e->globalPos());
}

void TEditor::ShowMenu(const QPoint& globalPos) {
    // A menu set for the pane replaces the built-in one entirely.
    if (popup_) {
        popup_->exec(globalPos);
        return;
    }
    // The menu can live on the stack because exec blocks until it closes. Its entries are enabled
    // by the state at opening.
    QMenu menu(this);
    const bool editable = !readOnly_;
    menu.addAction(tr("&Undo"), this, &TEditor::undo)
        ->setEnabled(editable && doc_->isUndoAvailable());
    menu.addAction(tr("&Redo"), this, &TEditor::redo)
        ->setEnabled(editable && doc_->isRedoAvailable());
    menu.addSeparator();
    const bool selection = cursor_.hasSelection();
    menu.addAction(tr("Cu&t"), this, &TEditor::cut)->setEnabled(editable && selection);
    menu.addAction(tr("&Copy"), this, &TEditor::copy)->setEnabled(selection);
    menu.addAction(tr("&Paste"), this, &TEditor::paste)
        ->setEnabled(editable && QApplication::clipboard()->mimeData() &&
                     QApplication::clipboard()->mimeData()->hasText());
    menu.addAction(tr("Delete"), this,
                   [this] {
                       if (cursor_.hasSelection()) DeleteSelectionOr(QTextCursor::NextCharacter);
                   })
        ->setEnabled(editable && selection);
    menu.addSeparator();
    menu.addAction(tr("Select All"), this, &TEditor::selectAll);
    menu.exec(globalPos);
}

// ---- Drag and drop ----

namespace {

// Lists the local paths among the dragged URLs. An empty list stands for null data, no URLs or
// only remote ones, and the drag handlers then fall back to text.
QStringList LocalFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    return files;
}

} // namespace

void TEditor::DragSelection() {
    // Created on the heap and not deleted here, since Qt disposes of a QDrag once the drag is
    // done.
    auto* drag = new QDrag(this);
    drag->setMimeData(SelectionMimeData());
    mouse_.dragSource = cursor_; // follows the text while the drag goes on
    mouse_.movedWithin = false;
    // A read-only pane offers a copy only, so its text can't be moved away. exec blocks, and
    // dropEvent may run within it when the drop lands in this same pane.
    const Qt::DropAction action =
        drag->exec(readOnly_ ? Qt::CopyAction : Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    // Moved into another pane or program: the text leaves this one.
    if (action == Qt::MoveAction && !mouse_.movedWithin && !readOnly_ &&
        mouse_.dragSource.hasSelection()) {
        // A drop inside the pane has already removed the source text, and movedWithin keeps it
        // from being removed a second time here.
        mouse_.dragSource.beginEditBlock();
        mouse_.dragSource.removeSelectedText();
        mouse_.dragSource.endEditBlock();
    }
    // A null cursor tells dropEvent that no drag from this pane is under way.
    mouse_.dragSource = QTextCursor();
    mouse_.movedWithin = false;
}

void TEditor::dragEnterEvent(QDragEnterEvent* e) {
    // Files are welcome in a read-only pane too if the host handles them, since dropping them
    // doesn't by itself edit the text.
    if ((OnDropFiles && !LocalFiles(e->mimeData()).isEmpty()) ||
        (!readOnly_ && e->mimeData()->hasText()))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TEditor::dragMoveEvent(QDragMoveEvent* e) {
    if (OnDropFiles && !LocalFiles(e->mimeData()).isEmpty()) {
        e->acceptProposedAction();
        return;
    }
    if (readOnly_ || !e->mimeData()->hasText()) {
        e->ignore();
        return;
    }
    mouse_.dropPosition = view_.HitTest(e->position().toPoint());
    viewport()->update();
    e->acceptProposedAction();
}

void TEditor::dragLeaveEvent(QDragLeaveEvent*) {
    // -1 means no drop is pending; the repaint clears the mark from the view.
    mouse_.dropPosition = -1;
    viewport()->update();
}

void TEditor::dropEvent(QDropEvent* e) {
    const int at =
        mouse_.dropPosition >= 0 ? mouse_.dropPosition : view_.HitTest(e->position().toPoint());
    mouse_.dropPosition = -1;
    // Files come before text: data that holds both goes to the host when OnDropFiles is set, and
    // is otherwise treated as text.
    const QStringList files = OnDropFiles ? LocalFiles(e->mimeData()) : QStringList();
    if (!files.isEmpty()) {
        e->acceptProposedAction();
        OnDropFiles(*this, files);
        return;
    }
    if (readOnly_ || !e->mimeData()->hasText()) {
        e->ignore();
        return;
    }
    const bool ownMove =
        !mouse_.dragSource.isNull() && e->source() == this && e->dropAction() == Qt::MoveAction;
    // Both ends count as inside, since dropping text at its own edge would leave it where it is.
    if (ownMove && at >= mouse_.dragSource.selectionStart() &&
        at <= mouse_.dragSource.selectionEnd()) {
        e->ignore(); // dropped onto itself: nothing moves
        return;
    }
    QTextCursor c = cursor_;
    Place(c, at);
    SetCursor(c, false);
    if (ownMove) {
        // Moved within the pane: inserted here and taken away there, in one step.
        QTextCursor hold(doc_);
        // The insertion comes first, and dragSource shifts with it. Dragging "def" (4 to 7) in
        // "abc def" to 0 moves dragSource to 7 to 10, and that is what is then removed. The outer
        // block joins both changes into one undo step.
        hold.beginEditBlock();
        insertFromMimeData(e->mimeData());
        mouse_.dragSource.removeSelectedText();
        hold.endEditBlock();
        // Must be set before exec returns in DragSelection, which would otherwise take the
        // finished move for one into another pane.
        mouse_.movedWithin = true;
        EnsureCaretVisible();
    } else {
        insertFromMimeData(e->mimeData());
    }
    e->acceptProposedAction();
}

} // namespace qm::gui
