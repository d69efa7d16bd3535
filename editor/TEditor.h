// TEditor: the text pane of the window: a text document shown in rows of its own layout.
#pragma once

#include "editor/CaretBlink.h"
#include "editor/EditRuns.h"
#include "editor/LineChange.h"
#include "editor/LineMarkers.h"
#include "editor/LineTextCache.h"
#include "editor/MarkerSymbol.h"
#include "editor/PaneCursor.h"
#include "editor/PaneDocument.h"
#include "editor/PaneInput.h"
#include "editor/PaneLook.h"
#include "editor/PaneView.h"
#include "editor/Preedit.h"
#include "editor/RowMap.h"
#include "editor/StepwiseFill.h"
#include "editor/TEditorLines.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QTextLayout>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QMimeData;
class QTimer;

namespace qm::gui {

class HtmlFountain;
class LineNumberBar;
class Ruler;

// The pane keeps its text in a PaneDocument of its own (lines, cursors, undo history) and lays
// the text out itself: a line's display rows are worked out from character cells (RowBreaks),
// and only the rows in view are shaped and drawn.  So a line of any length shows at once, and
// the rows of the source panes follow the Japanese line-breaking rules, hanging punctuation
// included.  Rows all have one height, so line n of two panes with one font stand side by
// side.
class TEditor : public QAbstractScrollArea {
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
    // its text through WholeText() or Lines(), completes it first, and setting a whole text
    // drops what is still held back.  The caret goes to (row, col) as far as the text allows,
    // and to (row, col) again when the text is complete.  The pane tells textChanged once, at
    // the start.  The undo history starts afresh, or with options.undoable the replacement is
    // one step of it (the old text goes in steps too, after the new rows; a replacement still
    // under way joins that step).  options.markers gives each line of the text its marker
    // (SetLineMarker), as soon as the line is shown.
    void SetWholeTextInSteps(QString lfText, int row = 0, int col = 0);
    void SetWholeTextInSteps(QString lfText, StepwiseFill::Options options);
    // Appends at once what a stepwise fill still holds back; nothing when none is under way.
    void CompleteFill();
    bool Filling() const { return fill_.Active(); }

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
    int RowHeight() const { return look_.rowHeight; }
    int FirstVisibleCol() const;
    int VisibleCols() const;
    int CellWidth() const { return look_.cellWidth; }
    // The display row of a document position (a row of the wrapped text, counted from 0).
    int DisplayRowOf(int position) const;
    // The positions within line `block` at which its display rows start (the first is 0).
    // Valid until the next call.
    const std::vector<int>& RowStarts(int block) const;
    // Space above the first row and left of every row, in pixels.
    static constexpr int kMargin = 4;

    // Display settings.
    void SetLineNumbers(bool on, bool byDisplayRow = false);
    void SetReturnMarks(bool on);
    void SetCaretLineUnderline(bool on);
    void SetLeftMargin(int pixels);
    void SetRuler(bool on);
    // Wraps rows at this many cells (or at the pane's width when it is narrower) after the
    // Japanese line-breaking rules of RowBreaks; 0 none.
    void SetWrapCells(int cells);
    void SetFountain(bool on);
    void SetPaneFont(const QFont& font);
    // The colours of the text area and of its text (where the colouring sets none).  They are
    // the pane's own: no palette or style sheet of the window changes them.  A new pane has the
    // application's base and text colours.
    void SetPaneColours(const QColor& background, const QColor& text);
    QColor PaneBackground() const { return look_.background; }
    QColor PaneText() const { return look_.text; }
    void SetPopupMenu(QMenu* menu) { input_.SetPopupMenu(menu); }
    // Line markers: a symbol beside a line's number.  Each line may carry a mark, a value of the
    // host's; the symbol drawn for mark m is symbols[symbolOf(m)] from the table the host gives
    // (symbolOf is the identity unless the host sets one; a symbol outside the table, negative
    // too, draws none), and a pane without symbols shows none.  A mark stays with its line
    // through edits elsewhere; a line an edit touches gets the edited mark (none unless the host
    // sets one); replacing the whole text clears them all, by SetWholeText too.  They show with
    // line numbers counted by line.  Mark changes made within a step of the undo history (an
    // edit, BeginStep ... EndStep) are part of it; others go unrecorded, as do those made while a
    // stepwise fill is under way (an undoable fill's step gives back the marks from before it).
    void SetMarkerSymbols(std::vector<MarkerSymbol> symbols);
    void SetMarkerSymbolOf(std::function<int(int mark)> symbolOf);
    // Puts mark on line (a line of the document; others are ignored), or with a negative mark
    // takes its marker away.
    void SetLineMarker(int line, int mark) { doc_->SetMarks(line, {mark}, !Filling()); }
    // The mark of line, -1 when it has none.
    int LineMarker(int line) const { return doc_->Mark(line); }
    void ClearLineMarkers() { doc_->ClearMarks(!Filling()); }
    bool HasLineMarkers() const { return doc_->HasMarks(); }
    // One mark per line (-1 none), and the marks of lines first, first + 1, ... (as far as the
    // document goes; negative: none) in one go.
    std::vector<int> LineMarks() const { return doc_->Marks(); }
    void SetLineMarks(int first, const std::vector<int>& marks) {
        doc_->SetMarks(first, marks, !Filling());
    }
    // The mark every line an edit touches gets (typing, paste, cut, Enter, deletions, edits by
    // any cursor); negative (the default): none.  A whole text set, and a stepwise fill's lines,
    // get none (the fill's own marks apart).
    void SetEditedMark(int mark) { doc_->SetEditedMark(mark); }

    // ---- Undo ----
    // From now on both panes' documents record into this pane's undo history (other's own is
    // dropped, so call it while other's is empty or does not matter); undo and redo in either
    // pane then take back and put in the last step in both, text and marks, each pane's caret
    // where its last edit of the step was.  Setting a whole text without undo starts the shared
    // history afresh.  Both panes must outlive the sharing, or the survivor's history starts
    // afresh.  other must share no history with a third pane.
    void ShareUndoHistory(TEditor& other);
    // Everything done between them in any pane sharing the history (edits, undoable whole texts,
    // marks set, stepwise fills started, even those that end later) is one step of it.  They
    // nest: the outermost pair counts.
    void BeginStep() { doc_->History().Begin(); }
    void EndStep() { doc_->History().End(); }

    bool LineNumbers() const { return look_.lineNumbers; }
    bool NumbersByDisplayRow() const { return look_.byDisplayRow; }
    bool ReturnMarks() const { return look_.returnMarks; }
    bool CaretLineUnderline() const { return look_.underline; }
    int LeftMargin() const { return look_.leftMargin; }
    bool HasRuler() const { return ruler_ != nullptr; }
    int WrapCells() const { return look_.wrapCells; }
    // The wrap width in force: WrapCells(), or fewer when the pane is narrower; 0 none.
    int EffectiveWrapCells() const { return rows_.WrapCells(); }
    HtmlFountain* Fountain() const { return fountain_.get(); }

    // The editing surface, after QPlainTextEdit.
    PaneDocument* document() const { return doc_; }
    PaneCursor textCursor() const { return cursor_; }
    // Makes c (a cursor of document()) the caret and selection and brings it into view.
    void setTextCursor(const PaneCursor& c);
    // Start, End, StartOfBlock, EndOfBlock, NextBlock, PreviousBlock, Up, Down,
    // StartOfLine and EndOfLine (of display rows), NextCharacter and PreviousCharacter,
    // NextWord and PreviousWord.
    void moveCursor(PaneCursor::MoveOperation op,
                    PaneCursor::MoveMode mode = PaneCursor::MoveAnchor);
    // The caret's rectangle in viewport coordinates.
    QRect cursorRect() const;
    // The rectangle of a caret at a document position, in viewport coordinates.
    QRect PositionRect(int position) const;
    // The document position nearest to a point of the viewport.
    int PositionAt(const QPoint& viewportPoint) const { return view_.HitTest(viewportPoint); }
    // Selects [anchor, position) (a caret when they are equal) and brings it into view.
    void SelectRange(int anchor, int position);
    // The text between two document positions, line breaks as LF.
    QString TextBetween(int from, int to) const;
    // Replaces the selection (or inserts at the caret) as typing does.
    void ReplaceSelection(const QString& text) { InsertText(text); }
    QString toPlainText() const { return WholeText(); }
    void setPlainText(const QString& text) { SetWholeText(text); }
    bool isReadOnly() const { return readOnly_; }
    // While a stepwise fill is under way the pane stays read-only and takes `on` when it ends.
    void setReadOnly(bool on);
    void cut();
    void copy();
    void paste();
    void undo();
    void redo();
    void selectAll();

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
    // Key sequences the host keeps for its own commands: the pane leaves them to the host's
    // shortcuts even where it would otherwise take the key itself.  None at first.
    void SetReservedKeys(QList<QKeySequence> keys) { input_.SetReservedKeys(std::move(keys)); }

    // For the line-number bar and the ruler.
    int GutterWidth() const;
    void PaintGutter(QPaintEvent* event);
    int LineCountForNumbers() const;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void cursorPositionChanged();
    void selectionChanged();
    void textChanged();
    // Some line's mark changed (came, went or moved with its line): once for each call, edit,
    // fill step, undo or redo.
    void marksChanged();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void changeEvent(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    // Tab types a tab in an editable pane instead of moving the focus on.
    bool focusNextPrevChild(bool next) override;
    void scrollContentsBy(int dx, int dy) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void insertFromMimeData(const QMimeData* source);

private:
    friend class PaneInput;
    friend class PaneView;

    // Text and layout.
    // Every edit of the document, told by the document once: the followers in their order.
    void LinesChanged(const LineChange& change);
    // The symbol drawn for line's mark, -1 none.
    int SymbolAt(int line) const;
    // The panes sharing this one's undo history, this one included.
    std::vector<TEditor*> Sharers();
    // Takes back (back) or puts in again the last step of the history, in every pane it touched.
    void Replay(bool back);
    void Relayout();
    void UpdateScrollBars();
    void UpdateMargins();
    int WrapFor(int viewportWidth) const;

    // Caret and editing.
    void SetCursor(const PaneCursor& c, bool ensureVisible);
    void EnsureCaretVisible();
    void CaretChanged();
    void RestartBlink();
    int WordPosition(int position, bool forward) const;
    // The word (or the run of spaces or the sign) at position: its start and end.
    std::pair<int, int> WordAt(int position) const;
    int RowMovePosition(int position, int rows);
    // The start (or end) of the display row of position, as Home (End) moves the caret.
    int RowEdgePosition(int position, bool start) const;
    // Where moveCursor(op) takes the caret from pos; -1 for no move.
    int MoveTarget(PaneCursor::MoveOperation op, int pos);
    // An edit of the text at the caret in one edit block, joined to the undo step before when it
    // goes on that step's run.
    void BeginEdit(EditRun run);
    void EndEdit(EditRun run);
    void InsertText(const QString& text, EditRun run = EditRun::None);
    void DeleteSelectionOr(PaneCursor::MoveOperation op, EditRun run = EditRun::None);
    // After an edit: Up and Down start from the caret's own column again (unless keepColumn),
    // the caret is in view, and the caret's move is told if the edit did not tell it.
    void AfterEdit(bool keepColumn = false);
    QMimeData* SelectionMimeData() const;
    // Appends the next step of a stepwise fill (with whole, all the rest); the first one tells
    // that the text changed.
    void FillStep(bool whole, bool first = false);
    // Ends a stepwise fill where it stands; an undoable one makes its step of the undo history
    // unless record is false.
    void StopFill(bool record = true);
    // Records an undoable fill, complete or stopped, as one step of the undo history.
    void RecordFill();
    void SetReadOnlyNow(bool on);
    // Gives the lines a stepwise fill has shown the markers it holds for them.
    void MarkFilledLines();
    QString SliceOf(int block, qsizetype from, qsizetype length) const {
        return cache_.SliceOf(block, from, length);
    }
    int CellsBefore(int block, int inBlock) const { return cache_.CellsBefore(block, inBlock); }
    int IndexAtCell(int block, int cell) const { return cache_.IndexAtCell(block, cell); }

    PaneDocument* doc_ = new PaneDocument(this); // the pane's child
    PaneCursor cursor_{doc_};
    RowMap rows_;
    PaneLook look_;
    bool readOnly_ = false;
    CaretBlink blink_;
    int desiredX_ = -1;
    EditRuns runs_;                      // the run of key edits the last one made
    int lastCaret_ = 0;                  // where the caret stood when it was last reported
    Preedit preedit_;                    // what an input method composes at the caret
    mutable LineTextCache cache_{*doc_}; // the cells and rows of the long line last asked for

    LineNumberBar* bar_ = nullptr;
    Ruler* ruler_ = nullptr;
    std::unique_ptr<HtmlFountain> fountain_;
    std::vector<MarkerSymbol> symbols_;
    std::function<int(int)> symbolOf_; // the symbol of a mark; none set: the mark itself
    // The panes that share the undo history, when it is shared (every one holds the list).
    std::shared_ptr<std::vector<TEditor*>> sharers_;
    std::uint64_t runSerial_ = 0; // the history's serial when the last run of key edits ended
    StepwiseFill fill_;           // a text that comes in steps, while it does
    QTimer* fillTimer_ = nullptr;
    bool quietFill_ = false; // a step of a fill edits the text: no textChanged
    PaneInput input_{*this}; // handles the events of keys, mouse, input methods, drops
    PaneView view_{*this};   // paints the rows and the gutter, and finds points in them
};

} // namespace qm::gui
