// PaneDocument: a pane's text and undo history, whose edits it tells as line changes.
#pragma once

#include "editor/LineChange.h"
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
// that another document could one day record into it too.
class PaneDocument : public QObject {
public:
    explicit PaneDocument(QObject* parent = nullptr);
    ~PaneDocument() override;

    // Called once for every edit of the document (or edit block), after it (cursors moved),
    // before any other follower.
    std::function<void(const LineChange&)> OnLinesChanged;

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

    // ---- Undo history ----
    bool isUndoAvailable() const { return history_->CanUndo(); }
    bool isRedoAvailable() const { return history_->CanRedo(); }
    int availableUndoSteps() const { return history_->UndoSteps(); }
    void clearUndoRedoStacks() { history_->Clear(); }
    // While off, edits are not recorded; the history keeps what it holds.
    void setUndoRedoEnabled(bool on) { history_->SetRecording(on); }
    // Takes back (puts in again) the last step; cursor, when given, goes after the text the
    // step's last edit gave back (where it took text away).
    void undo(PaneCursor* cursor = nullptr);
    void redo(PaneCursor* cursor = nullptr);
    UndoHistory& History() { return *history_; }

private:
    friend class PaneCursor;

    // Replaces [from, to) by text: records it (when record; shared, when text is shared's, as a
    // share of it), moves the cursors, puts `by` after the new text, and tells the change.
    // Nothing happens for an edit that changes nothing.
    void Edit(int from, int to, QStringView text, PaneCursor* by, bool record = true,
              const QString* shared = nullptr);
    // The document's step of a history's edit, in either direction; returns where a caret goes.
    int Apply(const UndoHistory::Edit& edit, bool back);
    // Tells the change held back while blocks were open, if any.
    void Flush();
    void Attach(PaneCursor* cursor) { cursors_.push_back(cursor); }
    void Detach(PaneCursor* cursor);

    LineStore store_;
    std::shared_ptr<UndoHistory> history_;
    std::vector<PaneCursor*> cursors_; // every cursor of the document, copies too
    int depth_ = 0;                    // of the edit blocks open
    bool held_ = false;                // a change is held back until they close
    LineChange pending_;               // the lines the held back edits changed
};

} // namespace qm::gui
