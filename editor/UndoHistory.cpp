// UndoHistory: the steps of edits that undo and redo take back and put in again.
#include "editor/UndoHistory.h"

#include <algorithm>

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

// The marks of lines [first, first + count) as markOf tells them.
std::vector<int> MarksOf(const UndoHistory::MarkOf& markOf, int first, int count) {
    std::vector<int> marks(std::size_t(std::max(0, count)));
    for (std::size_t i = 0; i < marks.size(); ++i) marks[i] = markOf(first + int(i));
    return marks;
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

UndoHistory::Step& UndoHistory::NewStep() {
    undo_.emplace_back();
    undo_.back().id = nextId_++;
    return undo_.back();
}

UndoHistory::Step& UndoHistory::Open() {
    if (!open_) {
        // The block's first record: a step of its own, or the last step's when joining.
        if (!join_ || undo_.empty()) NewStep();
        open_ = true;
    }
    return undo_.back();
}

void UndoHistory::Record(Edit edit) {
    if (!recording_) return;
    redo_.clear();
    ++serial_;
    Step& step = depth_ > 0 ? Open() : NewStep();
    if (!step.edits.empty() && Merge(step.edits.back(), edit)) return;
    step.edits.push_back(std::move(edit));
}

void UndoHistory::TouchLines(PaneDocument* document, const LineChange& change,
                             const MarkOf& markOf) {
    if (!recording_ || (depth_ == 0 && undo_.empty())) return;
    redo_.clear();
    ++serial_;
    Step& step = depth_ > 0 ? Open() : undo_.back();
    const auto it = std::find_if(step.marks.begin(), step.marks.end(),
                                 [&](const Marks& m) { return m.document == document; });
    if (it == step.marks.end()) {
        step.marks.push_back({document,
                              change.first,
                              change.removed,
                              change.inserted,
                              MarksOf(markOf, change.first, change.removed),
                              {}});
        return;
    }
    // The step's span so far is [m.first, m.first + m.inserted) now.  The change may reach
    // lines on either side of it, which are still as they were before the step: their marks
    // join the span's.
    Marks& m = *it;
    const int first = std::min(m.first, change.first);
    const int end = std::max(m.first + m.inserted, change.first + change.removed);
    const int after = m.first + m.inserted;
    const std::vector<int> head = MarksOf(markOf, first, m.first - first);
    const std::vector<int> tail = MarksOf(markOf, after, end - after);
    m.before.insert(m.before.begin(), head.begin(), head.end());
    m.before.insert(m.before.end(), tail.begin(), tail.end());
    m.removed += int(head.size() + tail.size());
    m.first = first;
    m.inserted = end - first + change.inserted - change.removed;
}

std::uint64_t UndoHistory::OpenStep() {
    if (depth_ == 0) return 0;
    return Open().id;
}

void UndoHistory::RecordFill(Edit edit, const LineChange& lines, const MarkOf& markOf, int group,
                             std::uint64_t ticket) {
    if (!recording_) return;
    bool join = false;
    if (!undo_.empty()) {
        const Step& last = undo_.back();
        if (ticket != 0)
            join = last.id == ticket;
        else if (group != 0 && last.group == group && serial_ == fillSerial_)
            join = std::none_of(last.edits.begin(), last.edits.end(),
                                [&](const Edit& e) { return e.document == edit.document; });
    }
    PaneDocument* document = edit.document;
    Begin(join);
    Record(std::move(edit));
    TouchLines(document, lines, markOf);
    if (group != 0) undo_.back().group = group;
    End();
    fillSerial_ = serial_;
}

void UndoHistory::Clear() {
    undo_.clear();
    redo_.clear();
    open_ = false;
    ++serial_;
}

UndoHistory::Step* UndoHistory::Undo() {
    // A step opened for a fill that then recorded nothing (given up) is no step to take back.
    while (!undo_.empty() && undo_.back().edits.empty() && undo_.back().marks.empty() &&
           !(depth_ > 0 && open_))
        undo_.pop_back();
    if (undo_.empty()) return nullptr;
    redo_.push_back(std::move(undo_.back()));
    undo_.pop_back();
    open_ = false;
    ++serial_;
    return &redo_.back();
}

UndoHistory::Step* UndoHistory::Redo() {
    if (redo_.empty()) return nullptr;
    undo_.push_back(std::move(redo_.back()));
    redo_.pop_back();
    open_ = false;
    ++serial_;
    return &undo_.back();
}

} // namespace qm::gui
