// UndoHistory: the steps of edits that undo and redo take back and put in again.
#pragma once

#include "editor/LineChange.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace qm::gui {

class PaneDocument;

// Each edit names the document it changed, so one history may serve more than one document (the
// panes that share it); the documents apply the edits (PaneDocument::undo and redo).  Edits made
// within an edit block (Begin ... End, nested blocks counting as one) make one step; an edit
// outside any block is a step of its own.  A block begun with join goes on the last step, as a
// run of typing does.  Recording a new step drops what could be redone.
//
// A step also keeps the line marks it changed: for each document, the lines the step touched
// (one span, the union of its line changes) with their marks from before the step, so that
// undo gives them back; undo keeps the marks it takes away for redo.
class UndoHistory {
public:
    // One replacement: the text `removed` at position became `inserted`.
    struct Edit {
        PaneDocument* document = nullptr;
        int position = 0;
        QString removed;
        QString inserted;
    };
    // The lines [first, first + removed) of document before the step, whose marks were
    // `before`, became the lines [first, first + inserted) after it, whose marks were `after`
    // (known once the step was undone).
    struct Marks {
        PaneDocument* document = nullptr;
        int first = 0;
        int removed = 0;
        int inserted = 0;
        std::vector<int> before;
        std::vector<int> after;
    };
    struct Step {
        std::vector<Edit> edits;
        std::vector<Marks> marks; // at most one for each document
        std::uint64_t id = 0;     // the step's own number, never given twice
        int group = 0;            // the group of the stepwise fills it holds (0 none)
    };
    // The mark a line had just before a line change (the line in the numbers before it).
    using MarkOf = std::function<int(int line)>;

    // Opens an edit block; with join, its edits go on the last step (a new one when there is
    // none).  Blocks nest: only the outermost counts.
    void Begin(bool join = false);
    // Closes a block; the step ends with the outermost one.
    void End();
    bool InBlock() const { return depth_ > 0; }

    // Records an edit, unless recording is off.  Edits that follow on from the last one of the
    // step (typing on, Backspace or Delete again) become one edit.
    void Record(Edit edit);
    // Records that change (of document's lines; markOf tells their marks just before it) changed
    // the marks of lines: in the open block's step, or else in the last step (that of the text
    // edit just recorded).  Nothing while recording is off or when there is no such step.
    void TouchLines(PaneDocument* document, const LineChange& change, const MarkOf& markOf);
    // While off (the history not kept, as for a text that starts it afresh), edits go unrecorded.
    void SetRecording(bool on) { recording_ = on; }
    bool Recording() const { return recording_; }

    // The step of the open block (made now when it has none yet), by its id; 0 outside blocks.
    std::uint64_t OpenStep();
    // Records a stepwise fill of document: its edit, and its change of lines (markOf tells the
    // marks from before the fill).  It goes on the step `ticket` (from OpenStep when the fill
    // started) when that is still the last one; else with a group (not 0) on the last step when
    // that holds fills of the same group, nothing was recorded since, and none of document;
    // else on a step of its own (or the open block's).
    void RecordFill(Edit edit, const LineChange& lines, const MarkOf& markOf, int group,
                    std::uint64_t ticket);

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    int UndoSteps() const { return int(undo_.size()); }
    // Forgets every step (an open block's next edits make a new one).
    void Clear();
    // Changes whenever anything is recorded, undone, redone or forgotten: a run of typing goes
    // on the last step only while it has not changed since the run's last edit.
    std::uint64_t Serial() const { return serial_; }

    // The step to take back, moved to the redo side; nullptr when there is none.  The caller
    // applies its edits in reverse order, unrecorded, and gives back its marks.
    Step* Undo();
    // The step to put in again, moved back to the undo side; nullptr when there is none.  The
    // caller applies its edits in order, unrecorded, and puts in its marks after.
    Step* Redo();

private:
    // The step the open block's edits go on, made when it has none yet.
    Step& Open();
    Step& NewStep();

    std::vector<Step> undo_;
    std::vector<Step> redo_;
    int depth_ = 0;
    bool open_ = false; // the block has a step of its own (or joined one) to add to
    bool join_ = false;
    bool recording_ = true;
    std::uint64_t serial_ = 0;
    std::uint64_t nextId_ = 1;
    std::uint64_t fillSerial_ = 0; // the serial just after the last fill was recorded
};

} // namespace qm::gui
