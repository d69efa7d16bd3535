// TEditor: the text pane of the window, a QPlainTextEdit with line list, cell caret and events.
#include "TEditor.h"

#include "ConfidenceMarks.h"
#include "HtmlFountain.h"
#include "LineNumberBar.h"
#include "PaneGeometry.h"
#include "PaneText.h"
#include "Ruler.h"

#include <QDropEvent>
#include <QMenu>
#include <QTimer>
#include <QtMath>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>

namespace qm::gui {

namespace {

const QColor kBarBack(0, 0, 128); // navy
const QColor kBarDigits(255, 255, 0);
const QColor kReturnMark(0, 128, 128);

// Keys that belong to the window's commands rather than to the pane.
bool IsWindowCommandKey(const QKeyEvent& e) {
    if (e.modifiers() != Qt::ControlModifier) return false;
    switch (e.key()) {
    case Qt::Key_X:
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_Z:
    case Qt::Key_A:
    case Qt::Key_N: return true;
    default: return false;
    }
}

} // namespace

TEditor::TEditor(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(false);
    // The strip right of a wrapped pane's text looks like the text area.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    bar_ = new LineNumberBar(this);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TEditor::CaretPositionChanged);
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (dy)
            bar_->scroll(0, dy);
        else
            bar_->update(0, rect.y(), bar_->width(), rect.height());
    });
    connect(document(), &QTextDocument::blockCountChanged, bar_, qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (ruler_) ruler_->update();
    });
    SetPaneFont(font());
}

TEditor::~TEditor() = default;

namespace {

// Characters appended in one step of a stepwise fill: some thousands of lines, a few tens of
// milliseconds of the text document's work.
constexpr qsizetype kFillStep = 256 * 1024;

// The end of the step that starts at from: just after a line break at or past from + size, or
// the end of the text.
qsizetype StepEnd(const QString& text, qsizetype from, qsizetype size) {
    if (text.size() - from <= size) return text.size();
    const qsizetype lf = text.indexOf(u'\n', from + size);
    return lf < 0 ? text.size() : lf + 1;
}

} // namespace

void TEditor::SetWholeTextInSteps(QString lfText, int row, int col) {
    if (Filling()) {
        fillTimer_->stop();
        fillFrom_ = -1;
        setReadOnly(fillWasReadOnly_);
    }
    const qsizetype first = StepEnd(lfText, 0, kFillStep);
    fillRow_ = row;
    fillCol_ = col;
    if (first == lfText.size()) {
        SetWholeText(lfText);
        SetRow(row);
        SetCol(col);
        return;
    }
    if (!fillTimer_) {
        fillTimer_ = new QTimer(this);
        fillTimer_->setInterval(0);
        connect(fillTimer_, &QTimer::timeout, this, [this] { FillStep(kFillStep); });
    }
    SetWholeText(lfText.left(first));
    fillText_ = std::move(lfText);
    fillFrom_ = first;
    fillWasReadOnly_ = isReadOnly();
    setReadOnly(true);
    SetRow(row);
    SetCol(col);
    fillTimer_->start();
}

void TEditor::FillStep(qsizetype size) {
    if (!Filling()) return;
    const qsizetype end = StepEnd(fillText_, fillFrom_, size);
    // The appended rows belong to the text just set: no step of the undo history (which is
    // empty after setting a whole text), no caret move (the cursor is one of its own).
    document()->setUndoRedoEnabled(false);
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    c.insertText(QStringView(fillText_).mid(fillFrom_, end - fillFrom_).toString());
    document()->setUndoRedoEnabled(true);
    fillFrom_ = end;
    if (fillFrom_ < fillText_.size()) return;
    fillTimer_->stop();
    fillFrom_ = -1;
    fillText_ = QString();
    setReadOnly(fillWasReadOnly_);
    if (Row() != fillRow_) {
        SetRow(fillRow_);
        SetCol(fillCol_);
    }
}

void TEditor::CompleteFill() {
    if (Filling()) FillStep(fillText_.size());
}

QString TEditor::WholeText() const {
    // The text a stepwise fill still holds back belongs to the pane's text.
    const_cast<TEditor*>(this)->CompleteFill();
    QString text = document()->toRawText();
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = u'\n';
    return text;
}

namespace {

// A run of this many characters with no place to break a row makes Qt's line breaking search
// the rest of the run for every row it lays out, which costs the square of the run's length.
constexpr qsizetype kLongUnbreakableRun = 2000;

bool HasLongUnbreakableRun(QStringView text) {
    qsizetype run = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Spaces, hyphens and the CJK range (where rows break between characters) end a run.
        if (u == u' ' || u == u'\t' || u == u'\n' || u == u'-' || u == 0x2029 || u >= 0x2E80)
            run = 0;
        else if (++run > kLongUnbreakableRun)
            return true;
    }
    return false;
}

} // namespace

void TEditor::PrepareWrapFor(QStringView incoming, bool replacesAll) {
    if (!wrapCells_) return;
    const bool longRun = HasLongUnbreakableRun(incoming);
    if (longRun == breakAnywhere_ || (!longRun && !replacesAll)) return;
    // A text with such a run breaks its rows anywhere, in linear time; words are kept whole
    // again once the whole text is replaced by one without.
    breakAnywhere_ = longRun;
    setWordWrapMode(longRun ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void TEditor::insertFromMimeData(const QMimeData* source) {
    if (source && source->hasText()) PrepareWrapFor(source->text(), false);
    QPlainTextEdit::insertFromMimeData(source);
}

void TEditor::SetWholeText(const QString& lfText, bool undoable) {
    if (marks_) marks_->Clear(); // they belong to the lines that go
    PrepareWrapFor(lfText, true);
    if (!undoable) {
        setPlainText(lfText);
        return;
    }
    const int row = Row();
    QTextCursor c(document());
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.insertText(lfText);
    c.endEditBlock();
    SetRow(row);
}

int TEditor::Row() const {
    return textCursor().blockNumber();
}

int TEditor::Col() const {
    const QTextCursor c = textCursor();
    return CellColumn(QStringView(c.block().text()).left(c.positionInBlock()));
}

void TEditor::SetCursorKeepingView(const QTextCursor& c) {
    const int h = horizontalScrollBar()->value();
    const int v = verticalScrollBar()->value();
    setTextCursor(c);
    horizontalScrollBar()->setValue(h);
    verticalScrollBar()->setValue(v);
}

void TEditor::SetRow(int row) {
    const int last = qMax(0, TEditorLines(*this).Count() - 1); // the rows shown so far
    row = qBound(0, row, last);
    const int col = Col();
    const QTextBlock block = document()->findBlockByNumber(row);
    QTextCursor c(block);
    c.setPosition(block.position() + IndexOfCell(block.text(), col));
    SetCursorKeepingView(c);
}

void TEditor::SetCol(int col, bool keepSelection) {
    QTextCursor c = textCursor();
    const QTextBlock block = c.block();
    c.setPosition(block.position() + IndexOfCell(block.text(), qMax(0, col)),
                  keepSelection ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    SetCursorKeepingView(c);
}

int TEditor::CellWidth() const {
    return qMax(1, fontMetrics().horizontalAdvance(QLatin1Char('0')));
}

int TEditor::FirstVisibleRow() const {
    return verticalScrollBar()->value();
}

int TEditor::RowHeight() const {
    // The height rows really have: a laid-out row of the text, or a sample row in the pane's
    // font (Qt rounds a row up to whole pixels, so it can be taller than the font's spacing).
    const QTextBlock block = firstVisibleBlock();
    if (block.isValid() && block.layout() && block.layout()->lineCount() > 0)
        return qMax(1, qCeil(block.layout()->lineAt(0).height()));
    QTextLayout sample(QStringLiteral("M\u3042"), document()->defaultFont());
    sample.beginLayout();
    const QTextLine line = sample.createLine();
    sample.endLayout();
    return qMax(1, qCeil(line.height()));
}

int TEditor::VisibleRows() const {
    // Whole rows only; the document's margin stands above the first row.
    const int margin = int(document()->documentMargin());
    return qMax(1, (viewport()->height() - margin) / RowHeight());
}

int TEditor::FirstVisibleCol() const {
    return horizontalScrollBar()->value() / CellWidth();
}

int TEditor::VisibleCols() const {
    return qMax(1, viewport()->width() / CellWidth());
}

void TEditor::BringCaretIntoView() {
    const QTextCursor c = textCursor();
    const QTextBlock block = c.block();
    int displayRow = block.firstLineNumber();
    if (const QTextLayout* layout = block.layout(); layout && layout->lineCount() > 0) {
        const QTextLine line = layout->lineForTextPosition(c.positionInBlock());
        if (line.isValid()) displayRow += line.lineNumber();
    }
    QScrollBar* v = verticalScrollBar();
    v->setValue(OneThirdFirst(displayRow, v->value(), VisibleRows()));
    if (wrapCells_ == 0) {
        const int first = FirstVisibleCol();
        const int wanted = OneThirdFirst(Col(), first, VisibleCols());
        if (wanted != first) horizontalScrollBar()->setValue(wanted * CellWidth());
    }
}

void TEditor::ScrollOneLine(bool up) {
    QScrollBar* v = verticalScrollBar();
    v->setValue(v->value() + (up ? -1 : 1));
}

void TEditor::SetLineNumbers(bool on, bool byDisplayRow) {
    lineNumbers_ = on;
    byDisplayRow_ = byDisplayRow;
    UpdateMargins();
}

void TEditor::SetReturnMarks(bool on) {
    returnMarks_ = on;
    viewport()->update();
}

void TEditor::SetCaretLineUnderline(bool on) {
    underline_ = on;
    viewport()->update();
}

void TEditor::SetLeftMargin(int pixels) {
    leftMargin_ = qMax(0, pixels);
    UpdateMargins();
}

void TEditor::SetRuler(bool on) {
    if (on && !ruler_) {
        ruler_ = new Ruler(this);
        ruler_->show();
        connect(this, &QPlainTextEdit::cursorPositionChanged, ruler_,
                qOverload<>(&QWidget::update));
    } else if (!on && ruler_) {
        delete ruler_;
        ruler_ = nullptr;
    }
    UpdateMargins();
}

void TEditor::SetWrapCells(int cells) {
    wrapCells_ = qMax(0, cells);
    // Rows wrap at the viewport's width, which UpdateMargins holds to the wrap width at most.
    setLineWrapMode(wrapCells_ ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setWordWrapMode(breakAnywhere_ ? QTextOption::WrapAnywhere
                                   : QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(wrapCells_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn);
    UpdateMargins();
}

void TEditor::SetFountain(bool on) {
    if (on && !fountain_) {
        fountain_ = new HtmlFountain(document());
    } else if (!on && fountain_) {
        delete fountain_;
        fountain_ = nullptr;
    }
    viewport()->update();
}

void TEditor::SetConfidenceMarks(bool on) {
    if (on && !marks_) {
        marks_ = new ConfidenceMarks(document());
        connect(marks_, &ConfidenceMarks::changed, bar_, qOverload<>(&QWidget::update));
    } else if (!on && marks_) {
        delete marks_;
        marks_ = nullptr;
    }
    bar_->update();
}

void TEditor::SetPaneFont(const QFont& f) {
    setFont(f);
    bar_->setFont(f);
    if (ruler_) ruler_->setFont(f);
    setTabStopDistance(kTabCells * CellWidth());
    UpdateMargins();
}

int TEditor::LineCountForNumbers() const {
    return TEditorLines(const_cast<TEditor&>(*this)).Count();
}

int TEditor::GutterWidth() const {
    int width = leftMargin_;
    if (lineNumbers_) {
        int digits = kLineNumberDigits;
        for (int n = LineCountForNumbers(); n >= 100000; n /= 10) ++digits;
        width += digits * fontMetrics().horizontalAdvance(QLatin1Char('9')) + 6;
    }
    return width;
}

void TEditor::UpdateMargins() {
    const int rulerHeight = ruler_ ? ruler_->Height() : 0;
    int right = 0;
    if (wrapCells_) {
        const int wrapWidth = wrapCells_ * CellWidth() + 2 * int(document()->documentMargin()) + 1;
        right = qMax(0, contentsRect().width() - verticalScrollBar()->sizeHint().width() -
                            GutterWidth() - wrapWidth);
    }
    const QMargins before = viewportMargins();
    setViewportMargins(GutterWidth(), rulerHeight, right, 0);
    if (wrapCells_ && viewportMargins() != before) {
        // The rows wrap at the viewport's width; have the view lay them out again for it.
        QResizeEvent changed(viewport()->size(), QSize(-1, -1));
        QPlainTextEdit::resizeEvent(&changed);
    }
    const QRect cr = contentsRect();
    bar_->setGeometry(cr.left(), cr.top() + rulerHeight, GutterWidth(), viewport()->height());
    if (ruler_) ruler_->setGeometry(cr.left(), cr.top(), cr.width(), rulerHeight);
    bar_->update();
}

void TEditor::PaintGutter(QPaintEvent* e) {
    QPainter p(bar_);
    const int numbersWidth = GutterWidth() - leftMargin_;
    p.fillRect(e->rect(), palette().base());
    if (!lineNumbers_) return;
    p.fillRect(QRect(0, e->rect().top(), numbersWidth, e->rect().height()), kBarBack);
    p.setPen(kBarDigits);
    const int lines = LineCountForNumbers();
    const int lineHeight = fontMetrics().height();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF r = BlockRect(block);
        if (r.top() > e->rect().bottom()) break;
        if (block.blockNumber() >= lines) break;
        if (!block.isVisible() || r.bottom() < e->rect().top()) continue;
        const QTextLayout* layout = block.layout();
        const int rows = byDisplayRow_ ? qMax(1, layout->lineCount()) : 1;
        for (int i = 0; i < rows; ++i) {
            const int number =
                byDisplayRow_ ? block.firstLineNumber() + i + 1 : block.blockNumber() + 1;
            const int y = int(r.top()) + (layout->lineCount() > i ? int(layout->lineAt(i).y()) : 0);
            p.drawText(0, y, numbersWidth - 3, lineHeight, Qt::AlignRight | Qt::AlignVCenter,
                       QStringLiteral("%1").arg(number, kLineNumberDigits, 10, QLatin1Char('0')));
        }
        // The confidence mark stands in the margin right of the number.
        if (marks_ && !byDisplayRow_)
            PaintConfidenceMark(p, QRectF(numbersWidth + 1, r.top(), leftMargin_ - 3, lineHeight),
                                marks_->At(block.blockNumber()));
    }
}

void TEditor::ColourShownBlocks() {
    if (!fountain_) return;
    const int height = viewport()->height();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        if (BlockRect(block).top() > height) break;
        fountain_->ColourBlock(block);
    }
}

void TEditor::PaintMarks() {
    if (!returnMarks_ && !underline_) return;
    QPainter p(viewport());
    if (returnMarks_) {
        p.setPen(kReturnMark);
        const int height = viewport()->height();
        for (QTextBlock block = firstVisibleBlock(); block.isValid() && block.next().isValid();
             block = block.next()) {
            const QRectF r = BlockRect(block);
            if (r.top() > height) break;
            const QTextLayout* layout = block.layout();
            if (!layout || layout->lineCount() == 0) continue;
            const QTextLine line = layout->lineAt(layout->lineCount() - 1);
            const QRectF mark(r.left() + line.x() + line.naturalTextWidth() + 1, r.top() + line.y(),
                              CellWidth() * 2, line.height());
            p.drawText(mark, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("\u21B5"));
        }
    }
    if (underline_) {
        const QRect caret = cursorRect();
        p.setPen(QPen(Qt::red, 1));
        p.drawLine(0, caret.bottom(), viewport()->width(), caret.bottom());
    }
}

bool TEditor::event(QEvent* e) {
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
    if (e->type() == QEvent::ShortcutOverride && IsWindowCommandKey(*static_cast<QKeyEvent*>(e))) {
        // Leave these keys to the window's commands, which act on the active pane.
        e->ignore();
        return true;
    }
    return QPlainTextEdit::event(e);
}

void TEditor::keyPressEvent(QKeyEvent* e) {
    if (OnKeyDown && OnKeyDown(*this, *e)) {
        e->accept();
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        (e->modifiers() & Qt::ShiftModifier)) {
        // Shift+Return would insert a line separator inside the block; a break is a break here.
        QKeyEvent plain(e->type(), e->key(), e->modifiers() & ~Qt::ShiftModifier, e->text());
        QPlainTextEdit::keyPressEvent(&plain);
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void TEditor::focusInEvent(QFocusEvent* e) {
    QPlainTextEdit::focusInEvent(e);
    if (OnEnter) OnEnter(*this);
    if (OnCaretMoved) OnCaretMoved(*this);
}

void TEditor::wheelEvent(QWheelEvent* e) {
    if (e->angleDelta().y() != 0 && OnMouseWheel && OnMouseWheel(*this, *e)) {
        e->accept();
        return;
    }
    QPlainTextEdit::wheelEvent(e);
}

void TEditor::resizeEvent(QResizeEvent* e) {
    QPlainTextEdit::resizeEvent(e);
    UpdateMargins();
}

void TEditor::paintEvent(QPaintEvent* e) {
    ColourShownBlocks();
    QPlainTextEdit::paintEvent(e);
    PaintMarks();
}

void TEditor::contextMenuEvent(QContextMenuEvent* e) {
    if (popup_)
        popup_->exec(e->globalPos());
    else
        QPlainTextEdit::contextMenuEvent(e);
}

QStringList TEditor::DroppedFiles(const QMimeData* data) const {
    QStringList files;
    if (!OnDropFiles || !data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    return files;
}

void TEditor::dragEnterEvent(QDragEnterEvent* e) {
    if (!DroppedFiles(e->mimeData()).isEmpty())
        e->acceptProposedAction();
    else
        QPlainTextEdit::dragEnterEvent(e);
}

void TEditor::dragMoveEvent(QDragMoveEvent* e) {
    if (!DroppedFiles(e->mimeData()).isEmpty())
        e->acceptProposedAction();
    else
        QPlainTextEdit::dragMoveEvent(e);
}

void TEditor::dropEvent(QDropEvent* e) {
    const QStringList files = DroppedFiles(e->mimeData());
    if (files.isEmpty()) {
        QPlainTextEdit::dropEvent(e);
        return;
    }
    e->acceptProposedAction();
    OnDropFiles(*this, files);
}

void TEditor::changeEvent(QEvent* e) {
    QPlainTextEdit::changeEvent(e);
    if (e->type() == QEvent::FontChange) UpdateMargins();
}

void TEditor::CaretPositionChanged() {
    if (underline_) viewport()->update();
    if (hasFocus() && OnCaretMoved) OnCaretMoved(*this);
}

} // namespace qm::gui
