// EditRuns: runs of key edits (typing, Backspace, Delete) that undo as one step.
#pragma once

#include <cstdint>

namespace qm::gui {

// The kinds of key edits that run on as one undo step.
enum class EditRun : std::uint8_t { None, Typing, Backspacing, Deleting };

// A run goes on while the caret stands where the run's last edit left it, nothing is selected
// and nothing else has changed the text since.
class EditRuns {
public:
    // Whether an edit of kind run, with the caret at caret, goes on the last run.
    bool GoesOn(EditRun run, int caret, bool hasSelection) const {
        return run != EditRun::None && run == last_ && !hasSelection && caret == end_;
    }
    // An edit of kind run ended, leaving the caret at caret.
    void Ended(EditRun run, int caret) {
        last_ = run;
        end_ = caret;
    }
    // Something else changed the text or moved the caret: the run is over.
    void Break() { last_ = EditRun::None; }

private:
    EditRun last_ = EditRun::None;
    int end_ = -1;
};

} // namespace qm::gui
