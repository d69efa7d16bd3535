// TEditor: caret moves, edits at the caret, the clipboard and the input method's queries.
#include "editor/CharCells.h"
#include "editor/LfText.h"
#include "editor/TEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace qm::gui {

namespace {

// Characters looked at around a position to find word boundaries.
constexpr int kWordWindow = 256;

} // namespace

// ---- Positions ----

int TEditor::WordPosition(int position, bool forward) const {
    const int block = doc_->blockAt(position);
    const int start = doc_->blockPosition(block);
    const int inBlock = position - start;
    const int length = doc_->blockLength(block) - 1;
    if (forward && inBlock >= length) return std::min(position + 1, doc_->characterCount() - 1);
    if (!forward && inBlock == 0) return std::max(0, position - 1);
    // Word boundaries within a window of the block around the position.
    const int from = std::max(0, inBlock - kWordWindow);
    const int to = std::min(length, inBlock + kWordWindow);
    const QString text = SliceOf(block, from, to - from);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(inBlock - from);
    for (;;) {
        const qsizetype next = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
        if (next < 0) return start + (forward ? to : from);
        // Stop at the start of a word going back, and after the spaces past a word going on.
        const bool startsWord = finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem;
        if (!forward && startsWord) return start + from + int(next);
        if (forward && (startsWord || next == text.size())) return start + from + int(next);
    }
}

std::pair<int, int> TEditor::WordAt(int position) const {
    const int block = doc_->blockAt(position);
    const int blockStart = doc_->blockPosition(block);
    const int inBlock = position - blockStart;
    const int from = std::max(0, inBlock - kWordWindow);
    const QString text = SliceOf(block, from, inBlock + kWordWindow - from);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(inBlock - from);
    qsizetype start = finder.isAtBoundary() ? finder.position() : finder.toPreviousBoundary();
    finder.setPosition(inBlock - from);
    qsizetype end = finder.toNextBoundary();
    if (start < 0) start = 0;
    if (end < 0) end = text.size();
    return {blockStart + from + int(start), blockStart + from + int(end)};
}

int TEditor::RowMovePosition(int position, int rows) {
    const int row = DisplayRowOf(position);
    const int target = std::clamp(row + rows, 0, std::max(0, rows_.Total() - 1));
    if (desiredX_ < 0) desiredX_ = view_.XOfPosition(position) + horizontalScrollBar()->value();
    if (target == row) return rows < 0 ? 0 : doc_->characterCount() - 1;
    return view_.PositionAtX(target, desiredX_ - horizontalScrollBar()->value());
}

int TEditor::RowEdgePosition(int position, bool start) const {
    const int block = doc_->blockAt(position);
    const int blockStart = doc_->blockPosition(block);
    const int row = DisplayRowOf(position) - rows_.FirstRow(block);
    const auto [from, end] = view_.RowSpan(block, row);
    // The end of a row that is not its line's last is the next row's start; when the row ends
    // in a space the caret stays before it, on this row (as Qt's own panes do).
    if (!start && end < doc_->blockLength(block) - 1 && end > from &&
        doc_->characterAt(blockStart + end - 1) == u' ')
        return blockStart + end - 1;
    return blockStart + (start ? from : end);
}

int TEditor::MoveTarget(PaneCursor::MoveOperation op, int pos) {
    switch (op) {
    case PaneCursor::NextWord: return WordPosition(pos, true);
    case PaneCursor::PreviousWord: return WordPosition(pos, false);
    case PaneCursor::Down: return RowMovePosition(pos, 1);
    case PaneCursor::Up: return RowMovePosition(pos, -1);
    case PaneCursor::StartOfLine: return RowEdgePosition(pos, true);
    case PaneCursor::EndOfLine: return RowEdgePosition(pos, false);
    default: {
        // The moves the text alone decides (characters, lines, the whole text).
        PaneCursor c(doc_, pos);
        return c.movePosition(op) ? c.position() : -1;
    }
    }
}

void TEditor::moveCursor(PaneCursor::MoveOperation op, PaneCursor::MoveMode mode) {
    const int keepX = desiredX_;
    const int to = MoveTarget(op, cursor_.position());
    PaneCursor c = cursor_;
    if (to >= 0) c.setPosition(to, mode);
    SetCursor(c, true);
    if (op == PaneCursor::Up || op == PaneCursor::Down) desiredX_ = keepX < 0 ? desiredX_ : keepX;
}

// ---- Editing ----

void TEditor::BeginEdit(EditRun run) {
    // A run goes on while the caret stands where its last edit left it and nothing else has
    // touched the text since (any other change ends it, see LinesChanged).
    // Nor has any other pane sharing the history recorded anything since.
    if (runs_.GoesOn(run, cursor_.position(), cursor_.hasSelection()) &&
        doc_->History().Serial() == runSerial_)
        cursor_.joinPreviousEditBlock();
    else
        cursor_.beginEditBlock();
}

void TEditor::EndEdit(EditRun run) {
    cursor_.endEditBlock();
    runs_.Ended(run, cursor_.position());
    runSerial_ = doc_->History().Serial();
}

void TEditor::InsertText(const QString& text, EditRun run) {
    if (readOnly_) return;
    BeginEdit(run);
    cursor_.insertText(text);
    EndEdit(run);
    AfterEdit();
}

void TEditor::DeleteSelectionOr(PaneCursor::MoveOperation op, EditRun run) {
    if (readOnly_) return;
    if (cursor_.hasSelection()) {
        BeginEdit(EditRun::None); // deleting a selection is a step of its own
        run = EditRun::None;
    } else {
        const int pos = cursor_.position();
        const int to = MoveTarget(op, pos);
        if (to < 0 || to == pos) return;
        BeginEdit(run);
        cursor_.setPosition(to, PaneCursor::KeepAnchor);
    }
    cursor_.removeSelectedText();
    EndEdit(run);
    AfterEdit();
}

void TEditor::AfterEdit(bool keepColumn) {
    if (!keepColumn) desiredX_ = -1;
    EnsureCaretVisible();
    if (cursor_.position() != lastCaret_) CaretChanged(); // unless told already
}

// ---- Commands ----

QMimeData* TEditor::SelectionMimeData() const {
    auto* data = new QMimeData;
    data->setText(cursor_.selectedText());
    return data;
}

void TEditor::copy() {
    if (cursor_.hasSelection()) QApplication::clipboard()->setMimeData(SelectionMimeData());
}

void TEditor::cut() {
    if (readOnly_ || !cursor_.hasSelection()) return;
    copy();
    DeleteSelectionOr(PaneCursor::NextCharacter);
}

void TEditor::paste() {
    if (readOnly_) return;
    insertFromMimeData(QApplication::clipboard()->mimeData());
}

void TEditor::insertFromMimeData(const QMimeData* source) {
    if (readOnly_ || !source || !source->hasText()) return;
    InsertText(CrLfToLf(source->text()));
}

void TEditor::undo() {
    Replay(true);
}

void TEditor::redo() {
    Replay(false);
}

void TEditor::Replay(bool back) {
    // A fill under way belongs to the history's last step: it is complete before that goes.
    const std::vector<TEditor*> panes = Sharers();
    for (TEditor* pane : panes) pane->CompleteFill();
    if (readOnly_) return;
    const std::vector<PaneDocument::Caret> carets =
        back ? doc_->undo(&cursor_) : doc_->redo(&cursor_);
    for (const PaneDocument::Caret& caret : carets) {
        if (caret.position < 0 || caret.document == doc_) continue;
        for (TEditor* pane : panes) {
            if (pane->doc_ != caret.document) continue;
            pane->cursor_.setPosition(caret.position);
            pane->AfterEdit();
        }
    }
    AfterEdit();
}

void TEditor::selectAll() {
    PaneCursor c(doc_);
    c.selectAll();
    SetCursor(c, false);
    emit selectionChanged();
}

// ---- Input method queries ----

QVariant TEditor::inputMethodQuery(Qt::InputMethodQuery query) const {
    const int block = cursor_.blockNumber();
    // Surrounding text: a window of the caret's line, so a long line costs little.
    const int inBlock = cursor_.positionInBlock();
    const int from = std::max(0, inBlock - kWordWindow * 4);
    switch (query) {
    case Qt::ImEnabled: return !readOnly_;
    case Qt::ImHints: return int(inputMethodHints());
    case Qt::ImFont: return look_.font;
    case Qt::ImCursorRectangle:
        return QRectF(cursorRect().translated(viewport()->geometry().topLeft()));
    case Qt::ImAnchorRectangle:
        return QRectF(cursorRect().translated(viewport()->geometry().topLeft()));
    case Qt::ImCursorPosition: return inBlock - from;
    case Qt::ImAnchorPosition:
        return std::clamp(cursor_.anchor() - doc_->blockPosition(block), 0,
                          doc_->blockLength(block) - 1) -
               from;
    case Qt::ImSurroundingText: return SliceOf(block, from, inBlock + kWordWindow * 4 - from);
    case Qt::ImCurrentSelection: return cursor_.selectedText();
    case Qt::ImMaximumTextLength: return QVariant();
    default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

} // namespace qm::gui
