// PaneDocument: a pane's text, line marks and undo history, whose edits it tells as line changes.
#pragma once

#include "editor/LineChange.h"
#include "editor/LineMarkers.h"
#include "editor/LineStore.h"
#include "editor/PaneCursor.h"
#include "editor/UndoHistory.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace qm::gui {

// The text lives in a LineStore; cursors (PaneCursor) edit it and follow its edits at once;
// every edit is recorded in the undo history and told as the lines it changed, before anything
// else hears of it: at once, or for the edits within an edit block (and those of an undo or
// redo) together as one change when the block ends, so that many edits of one command (a line
// put back or taken away for each blank line) cost the lines' followers one change.  Positions and
// counts are those QTextDocument gives for the same text: characterCount() holds one more than the
// last position, as there an end mark stands after the last line.  The names follow
// QTextDocument's, with a line for a block.  The history is an object of its own, held shared, so
// that another document may record into it too (ShareHistory): then an undo takes back the last
// step in every document it touched.
//
// Each line may carry a mark (a value of the host's, LineMarkers), which follows its line through
// edits; the lines an edit touches get the edited mark (none by default).  The history keeps the
// marks with the text: undo gives the lines a step touched the marks they had before it, redo
// those they had after.  Mark changes are recorded only within an edit block (a step the host
// opens), as text edits always are.
class PaneDocument : public QObject {
public:
    explicit PaneDocument(QObject* parent = nullptr);
    ~PaneDocument() override;

    // Called once for every edit of the document (or edit block), after it (cursors moved),
    // before any other follower.
    std::function<void(const LineChange&)> OnLinesChanged;
    // Called once for every edit, call, undo or redo that changed any line's mark (moved too),
    // after OnLinesChanged.
    std::function<void()> OnMarksChanged;

    // ---- Text ----
    int blockCount() const { return store_.Lines(); }
    // The last position plus one.
    int characterCount() const { return store_.Size() + 1; }
    // The character at position: LF at a line's end, a null character past the text.
    QChar characterAt(int position) const { return store_.At(position); }
    // The line holding position (limited to the document).
    int blockAt(int position) const { return store_.LineOf(position); }
    // Of line block (limited to [0, blockCount())): its first position, its text without its break
    // (valid until the next edit), and its length with the break (or the end mark), as
    // QTextBlock::length() counts it.
    int blockPosition(int block) const { return store_.LineStart(block); }
    const QString& blockText(int block) const { return store_.Line(block); }
    int blockLength(int block) const { return int(store_.Line(block).size()) + 1; }
    // The whole text, and the text of [from, to), with LF breaks.
    QString toPlainText() const { return store_.Slice(0, store_.Size()); }
    QString textBetween(int from, int to) const { return store_.Slice(from, to); }
    // Every line without its break, sharing the document's characters (LineStore::AllLines).
    std::vector<QString> LineTexts() const { return store_.AllLines(); }

    // Replaces the whole text; the undo history starts afresh and every cursor goes to 0.
    void setPlainText(QStringView text);

    // Edit blocks (PaneCursor's beginEditBlock, joinPreviousEditBlock and endEditBlock): one
    // step of the history, and one change told when the outermost block ends.
    void BeginBlock(bool join);
    void EndBlock();

    // ---- Line marks ----
    // The mark of line, -1 when it has none (or lies outside the document).
    int Mark(int line) const { return markers_.At(line); }
    // One mark per line, -1 for none.
    std::vector<int> Marks() const { return markers_.Slice(0, blockCount()); }
    bool HasMarks() const { return !markers_.Empty(); }
    // Gives lines first, first + 1, ... the marks of marks (negative: none), as far as the
    // document goes; recorded (when record) in the step of an open edit block.
    void SetMarks(int first, const std::vector<int>& marks, bool record = true);
    // Takes every mark away, recorded as SetMarks.
    void ClearMarks(bool record = true);
    // The mark the lines an edit touches get (negative: none, the default).  While edits are not
    // marked (a whole text set, a fill, undo and redo), they get none.
    void SetEditedMark(int mark) { editedMark_ = mark < 0 ? -1 : mark; }
    int EditedMark() const { return editedMark_; }
    void SetEditsMarked(bool on) { editsMarked_ = on; }

    // ---- Undo history ----
    bool isUndoAvailable() const { return history_->CanUndo(); }
    bool isRedoAvailable() const { return history_->CanRedo(); }
    int availableUndoSteps() const { return history_->UndoSteps(); }
    void clearUndoRedoStacks() { history_->Clear(); }
    // While off, edits are not recorded; the history keeps what it holds.
    void setUndoRedoEnabled(bool on) { history_->SetRecording(on); }
    // Where an undo or redo left a document it touched: the position after the text its last
    // edit of the step gave back, -1 when the step changed only its marks.
    struct Caret {
        PaneDocument* document = nullptr;
        int position = -1;
    };
    // Takes back (puts in again) the last step, in every document it touched: their text and
    // marks.  cursor, when given (a cursor of this document), goes after the text this
    // document's last edit of the step gave back (where it took text away).  Returns each
    // document the step touched, with where its caret goes.
    std::vector<Caret> undo(PaneCursor* cursor = nullptr);
    std::vector<Caret> redo(PaneCursor* cursor = nullptr);
    UndoHistory& History() { return *history_; }
    // From now on this document records into other's history (this one's own is dropped).
    void ShareHistory(const PaneDocument& other) { history_ = other.history_; }
    bool SharesHistoryWith(const PaneDocument& other) const { return history_ == other.history_; }

private:
    friend class PaneCursor;

    // Replaces [from, to) by text: records it (when record; shared, when text is shared's, as a
    // share of it), moves the cursors, puts `by` after the new text, and tells the change.
    // Nothing happens for an edit that changes nothing.
    void Edit(int from, int to, QStringView text, PaneCursor* by, bool record = true,
              const QString* shared = nullptr);
    // The document's step of a history's edit, in either direction; returns where a caret goes.
    int Apply(const UndoHistory::Edit& edit, bool back);
    // Tells the change held back while blocks were open, if any, and gives the lines the marks
    // an undo or redo left to restore.
    void Flush();
    // Follows a change (when given): records the marks it changes (when recorded), marks the
    // lines (when marked), restores what an undo left, and tells the change and the marks.
    // changes, when given, are the edits that made change one by one.
    void Tell(const LineChange* change, bool recorded, bool marked,
              const std::vector<LineChange>* changes = nullptr);
    // Takes back (back) or puts in again the history's next step.
    std::vector<Caret> Replay(bool back, PaneCursor* cursor);
    void Attach(PaneCursor* cursor) { cursors_.push_back(cursor); }
    void Detach(PaneCursor* cursor);

    LineStore store_;
    std::shared_ptr<UndoHistory> history_;
    std::vector<PaneCursor*> cursors_; // every cursor of the document, copies too
    int depth_ = 0;                    // of the edit blocks open
    bool held_ = false;                // a change is held back until they close
    LineChange pending_;               // the lines the held back edits changed
    std::vector<LineChange> changes_;  // and each of them, for the marks
    bool pendingRecorded_ = false;     // some held back edit was recorded
    bool pendingMarked_ = false;       // some held back edit marks the lines it touched
    LineMarkers markers_;
    int editedMark_ = -1;
    bool editsMarked_ = true;
    // The marks an undo or redo gives lines once its text is back: first line, count, marks.
    struct Restore {
        int first;
        int count;
        std::vector<int> marks;
    };
    std::vector<Restore> restore_;
};

} // namespace qm::gui
