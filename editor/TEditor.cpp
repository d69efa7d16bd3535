// TEditor: the text pane of the window: a text document shown in rows of its own layout.
#include "editor/TEditor.h"

#include "editor/CharCells.h"
#include "editor/HtmlFountain.h"
#include "editor/LfText.h"
#include "editor/LineNumberBar.h"
#include "editor/PaneAccessible.h"
#include "editor/PaneGeometry.h"
#include "editor/RowBreaks.h"
#include "editor/Ruler.h"
#include "editor/StepwiseFill.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

namespace qm::gui {

namespace {

// Room right of the wrap position for hanging punctuation and the return mark, in cells.
constexpr int kHangCells = 4;

} // namespace

TEditor::TEditor(QWidget* parent) : QAbstractScrollArea(parent) {
    PaneAccessible::Install();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setInputMethodHints(Qt::ImhMultiLine);
    setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    // The text area paints its own background (paintEvent), every pixel of it.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(1);
    bar_ = new LineNumberBar(this);
    rows_.SetMeasure(
        [this](const PaneDocument&, int block, int wrap) { return cache_.Measure(block, wrap); });
    doc_->OnLinesChanged = [this](const LineChange& change) { LinesChanged(change); };
    doc_->OnMarksChanged = [this] {
        bar_->update();
        emit marksChanged();
    };
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (ruler_) ruler_->update();
    });
    SetPaneFont(font());
    rows_.Reset(*doc_, 0);
}

TEditor::~TEditor() {
    if (!sharers_) return;
    // The steps of the shared history name this pane's document: the others start afresh.
    std::erase(*sharers_, this);
    doc_->History().Clear();
}

void TEditor::ShareUndoHistory(TEditor& other) {
    if (&other == this || doc_->SharesHistoryWith(*other.doc_)) return;
    if (!sharers_) sharers_ = std::make_shared<std::vector<TEditor*>>(1, this);
    other.doc_->ShareHistory(*doc_);
    sharers_->push_back(&other);
    other.sharers_ = sharers_;
}

std::vector<TEditor*> TEditor::Sharers() {
    return sharers_ ? *sharers_ : std::vector<TEditor*>{this};
}

// ---- Text ----

void TEditor::SetWholeTextInSteps(QString lfText, int row, int col) {
    StepwiseFill::Options options;
    options.row = row;
    options.col = col;
    SetWholeTextInSteps(std::move(lfText), std::move(options));
}

void TEditor::SetWholeTextInSteps(QString lfText, StepwiseFill::Options options) {
    // A replacement still under way goes into this one's undo step, so that undo never gives
    // back a text half replaced: the step gives back the text from before that one.
    const bool join = Filling() && fill_.Settings().undoable && options.undoable;
    QString old = join ? fill_.TakeOld() : QString();
    std::vector<int> oldMarks = join ? fill_.TakeOldMarks() : std::vector<int>();
    std::uint64_t ticket = join ? fill_.Ticket() : 0;
    // A replacement that starts the history afresh needs no step for the fill it stops.
    StopFill(!join && options.undoable);
    const int row = options.row, col = options.col;
    if (!options.undoable) {
        // Setting the whole text starts the history afresh, and costs the old text nothing.
        const qsizetype first = StepwiseFill::FirstStepEnd(lfText);
        SetWholeText(first == lfText.size() ? lfText : lfText.left(first));
        fill_.Start(std::move(lfText), first, 0, std::move(options), isReadOnly());
        MarkFilledLines();
    } else {
        if (!join) {
            old = doc_->toPlainText();
            if (doc_->HasMarks()) oldMarks = doc_->Marks();
            ticket = doc_->History().OpenStep(); // a step the host holds open takes the fill
        }
        doc_->ClearMarks(false); // they belong to the lines that go; the fill's step keeps them
        fill_.Start(std::move(lfText), 0, doc_->characterCount() - 1, std::move(options),
                    isReadOnly());
        fill_.KeepOld(std::move(old));
        fill_.KeepOldMarks(std::move(oldMarks));
        fill_.SetTicket(ticket);
        FillStep(false, true);
    }
    SetRow(row);
    SetCol(col);
    if (!Filling()) {
        fill_.Stop();
        return;
    }
    SetReadOnlyNow(true);
    if (!fillTimer_) {
        fillTimer_ = new QTimer(this);
        fillTimer_->setInterval(0);
        connect(fillTimer_, &QTimer::timeout, this, [this] { FillStep(false); });
    }
    fillTimer_->start();
}

void TEditor::StopFill(bool record) {
    if (!Filling()) return;
    if (fillTimer_) fillTimer_->stop();
    SetReadOnlyNow(fill_.WasReadOnly());
    if (record) RecordFill();
    fill_.Stop();
}

void TEditor::RecordFill() {
    // What the pane holds now, the fill's whole text once it is complete, replaced the text from
    // before the fill.
    if (!fill_.Settings().undoable) return;
    QString old = fill_.TakeOld();
    const std::vector<int> oldMarks = fill_.TakeOldMarks();
    // Every line of the old text became every line the pane holds; the marks those lines had.
    const LineChange lines{0, int(old.count(u'\n')) + 1, doc_->blockCount()};
    const auto markOf = [&oldMarks](int line) {
        return std::size_t(line) < oldMarks.size() ? oldMarks[std::size_t(line)] : -1;
    };
    doc_->History().RecordFill(
        {doc_, 0, std::move(old), Filling() ? doc_->toPlainText() : fill_.Text()}, lines, markOf,
        fill_.Settings().undoGroup, fill_.Ticket());
}

void TEditor::FillStep(bool whole, bool first) {
    if (!Filling()) return;
    QElapsedTimer timer;
    timer.start();
    // The steps go unrecorded: without undo, the rows belong to the text just set (the history
    // is empty after setting a whole text); with it, the fill makes one step of the history
    // when it ends (RecordFill).  The caret keeps its place: the cursor is one of the pane's own.
    doc_->setUndoRedoEnabled(false);
    doc_->SetEditsMarked(false); // the fill's lines get its own marks only
    const bool keep = cursor_.keepPositionOnInsert();
    cursor_.setKeepPositionOnInsert(true);
    quietFill_ = !first; // the first step tells that the text changed, for all of them
    const int at = int(fill_.At());
    PaneCursor c(doc_, at);
    int oldEnd = at;
    if (const qsizetype want = fill_.OldWanted(whole); want > 0) {
        // Whole lines of the old text: as many as a step of new text holds at most, up to the
        // first line start at least `want` further on.
        const int end = doc_->characterCount() - 1;
        oldEnd = end;
        if (at + want < end) {
            const int byLines = doc_->blockAt(at) + fill_.StepLines();
            int byChars = doc_->blockAt(at + int(want));
            if (doc_->blockPosition(byChars) <= at) ++byChars;
            for (const int b : {byLines, byChars})
                if (b < doc_->blockCount()) oldEnd = std::min(oldEnd, doc_->blockPosition(b));
        }
        c.setPosition(oldEnd, PaneCursor::KeepAnchor);
    }
    const QStringView text = fill_.Take(whole);
    if (!text.isEmpty() || c.hasSelection()) c.insertText(text);
    fill_.Took(oldEnd - at);
    quietFill_ = false;
    cursor_.setKeepPositionOnInsert(keep);
    doc_->setUndoRedoEnabled(true);
    doc_->SetEditsMarked(true);
    MarkFilledLines();
    if (Filling()) {
        fill_.Timed(double(timer.nsecsElapsed()) / 1e6);
        return;
    }
    if (fillTimer_) fillTimer_->stop();
    SetReadOnlyNow(fill_.WasReadOnly());
    RecordFill();
    // The caret may have stood on a line of the old text, or beyond the lines there were.
    if (Row() != fill_.Settings().row || Col() != fill_.Settings().col) {
        SetRow(fill_.Settings().row);
        SetCol(fill_.Settings().col);
    }
    fill_.Stop();
}

void TEditor::MarkFilledLines() {
    const std::vector<int>& markers = fill_.Settings().markers;
    if (markers.empty()) return;
    // The lines of the new text shown so far: those before the one where the next step goes.
    const int lines = doc_->blockCount();
    const int shown =
        std::min(Filling() ? doc_->blockAt(int(fill_.At())) : lines, int(markers.size()));
    const int from = fill_.MarkedLines();
    if (shown > from)
        doc_->SetMarks(from, std::vector<int>(markers.begin() + from, markers.begin() + shown),
                       false);
    fill_.Marked(shown);
}

void TEditor::CompleteFill() {
    FillStep(true);
}

QString TEditor::WholeText() const {
    // The text a stepwise fill still holds back belongs to the pane's text.
    const_cast<TEditor*>(this)->CompleteFill();
    return doc_->toPlainText();
}

void TEditor::SetWholeText(const QString& lfText, bool undoable) {
    StopFill(undoable); // what it held back goes with the rest; a history started afresh
                        // needs no step for it
    if (!undoable) {
        doc_->ClearMarks(false); // they belong to the lines that go, as does the history
        doc_->setPlainText(lfText);
        SetCursor(PaneCursor(doc_), false);
        verticalScrollBar()->setValue(0);
        horizontalScrollBar()->setValue(0);
        return;
    }
    const int row = Row();
    PaneCursor c(doc_);
    doc_->SetEditsMarked(false); // the new lines get none
    c.beginEditBlock();
    doc_->ClearMarks(); // they belong to the lines that go; the step keeps them
    c.selectAll();
    c.insertText(lfText);
    c.endEditBlock();
    doc_->SetEditsMarked(true);
    SetRow(row);
}

void TEditor::LinesChanged(const LineChange& change) {
    runs_.Break(); // a key edit that runs on says so after its change
    // The per-line stores, each after those it reads: the kept text, the rows (measured from
    // that text), the markers, the colouring.
    cache_.Change(change);
    rows_.Change(*doc_, change);
    if (fountain_) fountain_->Change(change);
    // An edit elsewhere (a line deleted above, an undo) may have moved the caret with its text.
    const bool caretMoved = cursor_.position() != lastCaret_;
    UpdateScrollBars();
    viewport()->update();
    bar_->update();
    if (!quietFill_) emit textChanged();
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::TextUpdated);
        QAccessible::updateAccessibility(&changed);
    }
    if (caretMoved) CaretChanged();
}

// ---- Layout ----

int TEditor::WrapFor(int viewportWidth) const {
    if (look_.wrapCells <= 0) return 0;
    const int fits = (viewportWidth - 2 * kMargin) / look_.cellWidth - kHangCells;
    return std::clamp(fits, 1, look_.wrapCells);
}

void TEditor::Relayout() {
    // The first row shown keeps its line in view.
    const int topBlock = rows_.BlockAt(FirstVisibleRow()).first;
    rows_.Reset(*doc_, WrapFor(viewport()->width()));
    cache_.ForgetRows();
    UpdateScrollBars();
    verticalScrollBar()->setValue(rows_.FirstRow(topBlock));
    viewport()->update();
    bar_->update();
}

void TEditor::UpdateScrollBars() {
    QScrollBar* v = verticalScrollBar();
    const int shown = VisibleRows();
    v->setPageStep(shown);
    v->setRange(0, std::max(0, rows_.Total() - shown));
    QScrollBar* h = horizontalScrollBar();
    const int width = rows_.WrapCells() > 0
                          ? (rows_.WrapCells() + kHangCells) * look_.cellWidth + 2 * kMargin
                          : (rows_.MaxCells() + kHangCells) * look_.cellWidth + 2 * kMargin;
    h->setPageStep(viewport()->width());
    h->setSingleStep(2 * look_.cellWidth);
    h->setRange(0, std::max(0, width - viewport()->width()));
}

const std::vector<int>& TEditor::RowStarts(int block) const {
    static const std::vector<int> oneRow{0};
    if (block < 0 || block >= doc_->blockCount() || rows_.WrapCells() <= 0) return oneRow;
    return cache_.RowStarts(block, rows_.WrapCells());
}

int TEditor::DisplayRowOf(int position) const {
    if (position < 0 || position >= doc_->characterCount()) return std::max(0, rows_.Total() - 1);
    const int block = doc_->blockAt(position);
    const int first = rows_.FirstRow(block);
    if (rows_.WrapCells() <= 0) return first;
    const std::vector<int>& starts = RowStarts(block);
    const int inBlock = position - doc_->blockPosition(block);
    const auto it = std::upper_bound(starts.begin(), starts.end(), inBlock);
    return first + int(it - starts.begin()) - 1;
}

// ---- Caret ----

int TEditor::Row() const {
    return cursor_.blockNumber();
}

int TEditor::Col() const {
    return CellsBefore(cursor_.blockNumber(), cursor_.positionInBlock());
}

void TEditor::SetRow(int row) {
    const int last = qMax(0, TEditorLines(*this).Count() - 1); // the rows shown so far
    row = qBound(0, row, last);
    const int col = Col();
    SetCursor(PaneCursor(doc_, doc_->blockPosition(row) + IndexAtCell(row, col)), false);
}

void TEditor::SetCol(int col, bool keepSelection) {
    PaneCursor c = cursor_;
    const int block = c.blockNumber();
    c.setPosition(doc_->blockPosition(block) + IndexAtCell(block, qMax(0, col)),
                  keepSelection ? PaneCursor::KeepAnchor : PaneCursor::MoveAnchor);
    SetCursor(c, false);
}

void TEditor::setTextCursor(const PaneCursor& c) {
    SetCursor(c, true);
}

void TEditor::SetCursor(const PaneCursor& c, bool ensureVisible) {
    const bool moved = c.position() != cursor_.position() || c.anchor() != cursor_.anchor();
    const bool hadSelection = cursor_.hasSelection();
    cursor_ = c;
    desiredX_ = -1;
    if (ensureVisible) EnsureCaretVisible();
    if (moved) {
        runs_.Break();
        if (hadSelection || cursor_.hasSelection()) emit selectionChanged();
        CaretChanged();
    }
}

void TEditor::CaretChanged() {
    lastCaret_ = cursor_.position();
    RestartBlink();
    viewport()->update();
    if (ruler_) ruler_->update();
    emit cursorPositionChanged();
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent moved(this, cursor_.position());
        QAccessible::updateAccessibility(&moved);
    }
    if (hasFocus() && OnCaretMoved) OnCaretMoved(*this);
    QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImCursorPosition |
                                           Qt::ImAnchorPosition);
}

void TEditor::EnsureCaretVisible() {
    const int row = DisplayRowOf(cursor_.position());
    QScrollBar* v = verticalScrollBar();
    const int shown = VisibleRows();
    if (row < v->value())
        v->setValue(row);
    else if (row >= v->value() + shown)
        v->setValue(row - shown + 1);
    if (rows_.WrapCells() > 0) return;
    QScrollBar* h = horizontalScrollBar();
    const int x = view_.XOfPosition(cursor_.position()) + h->value(); // in the text's coordinates
    const int width = viewport()->width();
    if (x - kMargin < h->value())
        h->setValue(std::max(0, x - kMargin - width / 3));
    else if (x + 2 * look_.cellWidth > h->value() + width)
        h->setValue(x + 2 * look_.cellWidth - width + width / 3);
}

QRect TEditor::PositionRect(int position) const {
    return QRect(view_.XOfPosition(position), view_.RowY(DisplayRowOf(position)), 1,
                 look_.rowHeight);
}

QString TEditor::TextBetween(int from, int to) const {
    from = std::clamp(from, 0, doc_->characterCount() - 1);
    to = std::clamp(to, 0, doc_->characterCount() - 1);
    return doc_->textBetween(std::min(from, to), std::max(from, to));
}

void TEditor::SelectRange(int anchor, int position) {
    PaneCursor c = cursor_;
    c.setPosition(anchor);
    c.setPosition(position, PaneCursor::KeepAnchor);
    SetCursor(c, true);
}

QRect TEditor::cursorRect() const {
    int x = view_.XOfPosition(cursor_.position());
    if (!preedit_.Empty()) {
        // The caret stands within the text being composed.
        x += QFontMetrics(look_.font).horizontalAdvance(preedit_.Text().left(preedit_.Cursor()));
    }
    return QRect(x, view_.RowY(DisplayRowOf(cursor_.position())), 1, look_.rowHeight);
}

void TEditor::BringCaretIntoView() {
    const int displayRow = DisplayRowOf(cursor_.position());
    QScrollBar* v = verticalScrollBar();
    v->setValue(OneThirdFirst(displayRow, v->value(), VisibleRows()));
    if (look_.wrapCells == 0) {
        const int first = FirstVisibleCol();
        const int wanted = OneThirdFirst(Col(), first, VisibleCols());
        if (wanted != first) horizontalScrollBar()->setValue(wanted * CellWidth());
    }
}

void TEditor::ScrollOneLine(bool up) {
    QScrollBar* v = verticalScrollBar();
    v->setValue(v->value() + (up ? -1 : 1));
}

int TEditor::FirstVisibleRow() const {
    return verticalScrollBar()->value();
}

int TEditor::VisibleRows() const {
    // Whole rows only; the margin stands above the first row.
    return qMax(1, (viewport()->height() - kMargin) / look_.rowHeight);
}

int TEditor::FirstVisibleCol() const {
    return horizontalScrollBar()->value() / CellWidth();
}

int TEditor::VisibleCols() const {
    return qMax(1, viewport()->width() / CellWidth());
}

void TEditor::scrollContentsBy(int, int) {
    viewport()->update();
    bar_->update();
    QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

// ---- Settings ----

void TEditor::SetLineNumbers(bool on, bool byDisplayRow) {
    look_.lineNumbers = on;
    look_.byDisplayRow = byDisplayRow;
    UpdateMargins();
}

void TEditor::SetReturnMarks(bool on) {
    look_.returnMarks = on;
    viewport()->update();
}

void TEditor::SetCaretLineUnderline(bool on) {
    look_.underline = on;
    viewport()->update();
}

void TEditor::SetLeftMargin(int pixels) {
    look_.leftMargin = qMax(0, pixels);
    UpdateMargins();
}

void TEditor::SetRuler(bool on) {
    if (on && !ruler_) {
        ruler_ = new Ruler(this);
        ruler_->setFont(look_.font);
        ruler_->show();
    } else if (!on && ruler_) {
        delete ruler_;
        ruler_ = nullptr;
    }
    UpdateMargins();
}

void TEditor::SetWrapCells(int cells) {
    look_.wrapCells = qMax(0, cells);
    setHorizontalScrollBarPolicy(look_.wrapCells ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn);
    Relayout();
}

void TEditor::SetFountain(bool on) {
    if (on && !fountain_) {
        fountain_ = std::make_unique<HtmlFountain>(*doc_);
    } else if (!on && fountain_) {
        fountain_.reset();
    }
    viewport()->update();
}

void TEditor::SetMarkerSymbols(std::vector<MarkerSymbol> symbols) {
    symbols_ = std::move(symbols);
    bar_->update();
}

void TEditor::SetMarkerSymbolOf(std::function<int(int)> symbolOf) {
    symbolOf_ = std::move(symbolOf);
    bar_->update();
}

int TEditor::SymbolAt(int line) const {
    const int mark = doc_->Mark(line);
    if (mark < 0) return -1;
    return symbolOf_ ? symbolOf_(mark) : mark;
}

void TEditor::SetPaneColours(const QColor& background, const QColor& text) {
    look_.background = background;
    look_.text = text;
    viewport()->update();
    bar_->update();
    if (ruler_) ruler_->update();
}

void TEditor::SetPaneFont(const QFont& f) {
    look_.SetFont(f);
    setFont(f);
    bar_->setFont(f);
    if (ruler_) ruler_->setFont(f);
    UpdateMargins();
    Relayout();
}

int TEditor::LineCountForNumbers() const {
    return TEditorLines(const_cast<TEditor&>(*this)).Count();
}

int TEditor::GutterWidth() const {
    int width = look_.leftMargin;
    if (look_.lineNumbers) {
        int digits = kLineNumberDigits;
        for (int n = LineCountForNumbers(); n >= 100000; n /= 10) ++digits;
        width += digits * QFontMetrics(look_.font).horizontalAdvance(QLatin1Char('9')) + 6;
    }
    return width;
}

void TEditor::UpdateMargins() {
    const int rulerHeight = ruler_ ? ruler_->Height() : 0;
    setViewportMargins(GutterWidth(), rulerHeight, 0, 0);
    const QRect cr = contentsRect();
    bar_->setGeometry(cr.left(), cr.top() + rulerHeight, GutterWidth(), viewport()->height());
    if (ruler_) ruler_->setGeometry(cr.left(), cr.top(), cr.width(), rulerHeight);
    bar_->update();
    if (WrapFor(viewport()->width()) != rows_.WrapCells())
        Relayout();
    else
        UpdateScrollBars();
}

// ---- Focus, caret blinking ----

bool TEditor::focusNextPrevChild(bool next) {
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

// ---- Events, handled by the input ----

bool TEditor::event(QEvent* e) {
    return input_.Event(e) || QAbstractScrollArea::event(e);
}

void TEditor::keyPressEvent(QKeyEvent* e) {
    input_.KeyPress(e);
}

void TEditor::inputMethodEvent(QInputMethodEvent* e) {
    input_.InputMethod(e);
}

void TEditor::mousePressEvent(QMouseEvent* e) {
    input_.MousePress(e);
}

void TEditor::mouseMoveEvent(QMouseEvent* e) {
    input_.MouseMove(e);
}

void TEditor::mouseReleaseEvent(QMouseEvent* e) {
    input_.MouseRelease(e);
}

void TEditor::mouseDoubleClickEvent(QMouseEvent* e) {
    input_.MouseDoubleClick(e);
}

void TEditor::wheelEvent(QWheelEvent* e) {
    if (!input_.Wheel(e)) QAbstractScrollArea::wheelEvent(e);
}

void TEditor::contextMenuEvent(QContextMenuEvent* e) {
    input_.ContextMenu(e);
}

void TEditor::dragEnterEvent(QDragEnterEvent* e) {
    input_.DragEnter(e);
}

void TEditor::dragMoveEvent(QDragMoveEvent* e) {
    input_.DragMove(e);
}

void TEditor::dragLeaveEvent(QDragLeaveEvent* e) {
    input_.DragLeave(e);
}

void TEditor::dropEvent(QDropEvent* e) {
    input_.Drop(e);
}

void TEditor::timerEvent(QTimerEvent* e) {
    if (blink_.Tick(e->timerId()))
        viewport()->update(cursorRect().adjusted(-2, 0, 2, 0));
    else if (!input_.Timer(e))
        QAbstractScrollArea::timerEvent(e);
}

void TEditor::paintEvent(QPaintEvent* e) {
    QPainter p(viewport());
    view_.Paint(p, e->rect());
}

void TEditor::PaintGutter(QPaintEvent* e) {
    QPainter p(bar_);
    view_.PaintGutter(p, e->rect());
}

void TEditor::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    UpdateMargins();
}

void TEditor::changeEvent(QEvent* e) {
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::FontChange && font() != look_.font) SetPaneFont(font());
}

void TEditor::setReadOnly(bool on) {
    // A fill keeps the pane read-only until its text is complete, and then leaves it as asked.
    if (Filling())
        fill_.SetReadOnlyAfter(on);
    else
        SetReadOnlyNow(on);
}

void TEditor::SetReadOnlyNow(bool on) {
    readOnly_ = on;
    setAttribute(Qt::WA_InputMethodEnabled, !on);
    viewport()->update();
}

} // namespace qm::gui
