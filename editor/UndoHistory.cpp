// UndoHistory: the steps of edits that undo and redo take back and put in again.
#include "editor/UndoHistory.h"

namespace qm::gui {

namespace {

// Edit b, made right after a, as one edit with a, when it follows on from it: it starts where
// a's new text ends (typing on, a text put in step after step), or removes what stands just
// before or at a's place with nothing put in by either (Backspace, Delete).
bool Merge(UndoHistory::Edit& a, UndoHistory::Edit& b) {
    if (a.document != b.document) return false;
    if (b.position == a.position + a.inserted.size()) {
        a.removed += b.removed;
        a.inserted += b.inserted;
        return true;
    }
    if (!a.inserted.isEmpty() || !b.inserted.isEmpty()) return false;
    if (b.position + b.removed.size() == a.position) {
        a.removed.prepend(b.removed);
        a.position = b.position;
        return true;
    }
    return false;
}

} // namespace

void UndoHistory::Begin(bool join) {
    if (depth_++ > 0) return;
    open_ = false;
    join_ = join;
}

void UndoHistory::End() {
    if (depth_ > 0) --depth_;
    if (depth_ == 0) open_ = false;
}

void UndoHistory::Record(Edit edit) {
    if (!recording_) return;
    redo_.clear();
    if (depth_ > 0 && !open_) {
        // The block's first edit: a step of its own, or the last step's when joining.
        if (!join_ || undo_.empty()) undo_.emplace_back();
        open_ = true;
    } else if (depth_ == 0) {
        undo_.emplace_back();
    }
    Step& step = undo_.back();
    if (!step.empty() && Merge(step.back(), edit)) return;
    step.push_back(std::move(edit));
}

void UndoHistory::Clear() {
    undo_.clear();
    redo_.clear();
    open_ = false;
}

const UndoHistory::Step* UndoHistory::Undo() {
    if (undo_.empty()) return nullptr;
    redo_.push_back(std::move(undo_.back()));
    undo_.pop_back();
    open_ = false;
    return &redo_.back();
}

const UndoHistory::Step* UndoHistory::Redo() {
    if (redo_.empty()) return nullptr;
    undo_.push_back(std::move(redo_.back()));
    redo_.pop_back();
    open_ = false;
    return &undo_.back();
}

} // namespace qm::gui
