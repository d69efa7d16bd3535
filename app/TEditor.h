// TEditor: the text pane of the window, a QPlainTextEdit with line list, cell caret and events.
#pragma once

#include "TEditorLines.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <functional>

class QMenu;
class QTimer;

namespace qm::gui {

class ConfidenceMarks;
class HtmlFountain;
class LineNumberBar;
class Ruler;

class TEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TEditor(QWidget* parent = nullptr);
    ~TEditor() override;

    // The logical lines of the pane (not the wrapped display rows).
    TEditorLines Lines() {
        CompleteFill();
        return TEditorLines(*this);
    }

    // The whole text with LF breaks; setting it replaces the document in one step.
    QString WholeText() const;
    // Replaces the whole text.  undoable keeps it as one step of the undo history; otherwise
    // the history starts afresh (faster for big texts).
    void SetWholeText(const QString& lfText, bool undoable = false);

    // SetWholeText for results that may be big: the first rows are shown at once and the rest
    // is appended in steps while the window waits for input, so a long text never freezes the
    // window.  Until the text is complete the pane is read-only; any input to it, and reading
    // its text through WholeText() or Lines(), completes it first.  The caret goes to (row,
    // col) as far as the text allows.
    void SetWholeTextInSteps(QString lfText, int row = 0, int col = 0);
    // Appends at once what a stepwise fill still holds back; nothing when none is under way.
    void CompleteFill();
    bool Filling() const { return fillFrom_ >= 0; }

    // Caret: row = line index, column in character cells, both from 0.
    int Row() const;
    int Col() const;
    // Moves the caret to the row (limited to the lines), keeping the column within the line;
    // the view does not scroll.
    void SetRow(int row);
    // Moves the caret to the cell column within its line; the view does not scroll.  With
    // keepSelection the selection's anchor stays where it is.
    void SetCol(int col, bool keepSelection = false);

    // Scrolls only when the caret lies outside what is shown: the first row (column) shown
    // becomes the caret's minus a third of those shown.
    void BringCaretIntoView();
    // Moves the view one line; the caret stays.
    void ScrollOneLine(bool up);

    int FirstVisibleRow() const;
    int VisibleRows() const;
    int RowHeight() const;
    int FirstVisibleCol() const;
    int VisibleCols() const;
    int CellWidth() const;

    // Display settings.
    void SetLineNumbers(bool on, bool byDisplayRow = false);
    void SetReturnMarks(bool on);
    void SetCaretLineUnderline(bool on);
    void SetLeftMargin(int pixels);
    void SetRuler(bool on);
    // Wraps rows at this many cells (or at the pane's width when it is narrower) with the
    // line breaking of Qt's text layout, which keeps Japanese closing and opening marks at
    // the right side of a break; 0 none.
    void SetWrapCells(int cells);
    void SetFountain(bool on);
    void SetPaneFont(const QFont& font);
    void SetPopupMenu(QMenu* menu) { popup_ = menu; }
    // Marks beside the line numbers that show the aligner's confidence in each line's pair.
    // Replacing the whole text by SetWholeText clears them.
    void SetConfidenceMarks(bool on);
    ConfidenceMarks* Marks() const { return marks_; }

    bool LineNumbers() const { return lineNumbers_; }
    bool NumbersByDisplayRow() const { return byDisplayRow_; }
    bool ReturnMarks() const { return returnMarks_; }
    bool CaretLineUnderline() const { return underline_; }
    int LeftMargin() const { return leftMargin_; }
    bool HasRuler() const { return ruler_ != nullptr; }
    int WrapCells() const { return wrapCells_; }
    HtmlFountain* Fountain() const { return fountain_; }

    // Events.  OnKeyDown runs before the pane handles the key; returning true swallows it.
    // OnMouseWheel returning true marks the wheel event as taken care of.
    std::function<void(TEditor&)> OnEnter;
    std::function<void(TEditor&)> OnCaretMoved;
    std::function<bool(TEditor&, QKeyEvent&)> OnKeyDown;
    std::function<bool(TEditor&, QWheelEvent&)> OnMouseWheel;
    // Files dragged from a file manager: when set, a drag that carries local files is accepted
    // and the drop hands their paths over instead of inserting anything; other drags and drops
    // (text) keep the pane's own handling.
    std::function<void(TEditor&, const QStringList&)> OnDropFiles;

    // For the line-number bar and the ruler.
    int GutterWidth() const;
    void PaintGutter(QPaintEvent* event);
    int LineCountForNumbers() const;
    QTextBlock FirstShownBlock() const { return firstVisibleBlock(); }
    QRectF BlockRect(const QTextBlock& block) const {
        return blockBoundingGeometry(block).translated(contentOffset());
    }

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void changeEvent(QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void UpdateMargins();
    void ColourShownBlocks();
    void PaintMarks();
    void CaretPositionChanged();
    void SetCursorKeepingView(const QTextCursor& c);
    QStringList DroppedFiles(const QMimeData* data) const;
    void FillStep(qsizetype size);
    // Before text comes into a wrapped pane: rows break anywhere while the pane holds a long
    // run without a place to break (see the .cpp); replacesAll lets a text without one undo it.
    void PrepareWrapFor(QStringView incoming, bool replacesAll);

    LineNumberBar* bar_ = nullptr;
    Ruler* ruler_ = nullptr;
    HtmlFountain* fountain_ = nullptr;
    ConfidenceMarks* marks_ = nullptr;
    QMenu* popup_ = nullptr;
    bool lineNumbers_ = false;
    bool byDisplayRow_ = false;
    bool returnMarks_ = false;
    bool underline_ = false;
    int leftMargin_ = 0;
    int wrapCells_ = 0;
    bool breakAnywhere_ = false;
    // A stepwise fill: the whole text, where the next step starts (-1 when none is under way),
    // the caret wanted at the end and the read-only state to return to.
    QString fillText_;
    qsizetype fillFrom_ = -1;
    int fillRow_ = 0, fillCol_ = 0;
    bool fillWasReadOnly_ = false;
    QTimer* fillTimer_ = nullptr;
};

} // namespace qm::gui
