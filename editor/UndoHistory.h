// UndoHistory: the steps of edits that undo and redo take back and put in again.
#pragma once

#include <QString>
#include <vector>

namespace qm::gui {

class PaneDocument;

// Each edit names the document it changed, so one history could serve more than one document;
// the documents apply the edits (PaneDocument::undo and redo).  Edits made within an edit block
// (Begin ... End, nested blocks counting as one) make one step; an edit outside any block is a
// step of its own.  A block begun with join goes on the last step, as a run of typing does.
// Recording a new step drops what could be redone.
class UndoHistory {
public:
    // One replacement: the text `removed` at position became `inserted`.
    struct Edit {
        PaneDocument* document = nullptr;
        int position = 0;
        QString removed;
        QString inserted;
    };
    using Step = std::vector<Edit>;

    // Opens an edit block; with join, its edits go on the last step (a new one when there is
    // none).  Blocks nest: only the outermost counts.
    void Begin(bool join = false);
    // Closes a block; the step ends with the outermost one.
    void End();
    bool InBlock() const { return depth_ > 0; }

    // Records an edit, unless recording is off.  Edits that follow on from the last one of the
    // step (typing on, Backspace or Delete again) become one edit.
    void Record(Edit edit);
    // While off (the history not kept, as for a text that starts it afresh), edits go unrecorded.
    void SetRecording(bool on) { recording_ = on; }
    bool Recording() const { return recording_; }

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    int UndoSteps() const { return int(undo_.size()); }
    // Forgets every step (an open block's next edits make a new one).
    void Clear();

    // The step to take back, moved to the redo side; nullptr when there is none.  The caller
    // applies its edits in reverse order, unrecorded.
    const Step* Undo();
    // The step to put in again, moved back to the undo side; nullptr when there is none.  The
    // caller applies its edits in order, unrecorded.
    const Step* Redo();

private:
    std::vector<Step> undo_;
    std::vector<Step> redo_;
    int depth_ = 0;
    bool open_ = false; // the block has a step of its own (or joined one) to add to
    bool join_ = false;
    bool recording_ = true;
};

} // namespace qm::gui
