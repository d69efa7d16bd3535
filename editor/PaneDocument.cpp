// PaneDocument: a pane's text, line marks and undo history, whose edits it tells as line changes.
#include "editor/PaneDocument.h"

#include <algorithm>

namespace qm::gui {

PaneDocument::PaneDocument(QObject* parent)
    : QObject(parent), history_(std::make_shared<UndoHistory>()) {}

PaneDocument::~PaneDocument() {
    for (PaneCursor* c : cursors_) c->document_ = nullptr;
}

void PaneDocument::Detach(PaneCursor* cursor) {
    const auto it = std::find(cursors_.begin(), cursors_.end(), cursor);
    if (it == cursors_.end()) return;
    *it = cursors_.back();
    cursors_.pop_back();
}

void PaneDocument::Edit(int from, int to, QStringView text, PaneCursor* by, bool record,
                        const QString* shared) {
    from = std::clamp(from, 0, store_.Size());
    to = std::clamp(to, from, store_.Size());
    if (from == to && text.isEmpty()) return;
    const bool recorded = record && history_->Recording();
    const bool marked = record && editsMarked_;
    if (recorded)
        history_->Record({this, from, store_.Slice(from, to), shared ? *shared : text.toString()});
    const LineChange change = store_.Replace(from, to, text);
    for (PaneCursor* c : cursors_) c->Follow(from, to - from, int(text.size()));
    if (by) by->position_ = by->anchor_ = from + int(text.size());
    if (depth_ == 0) {
        Tell(&change, recorded, marked);
        return;
    }
    if (!held_) {
        pending_ = change;
        changes_.assign(1, change);
        pendingRecorded_ = recorded;
        pendingMarked_ = marked;
        held_ = true;
        return;
    }
    changes_.push_back(change);
    pendingRecorded_ = pendingRecorded_ || recorded;
    pendingMarked_ = pendingMarked_ || marked;
    // The lines of both changes in the text between them span [first, end); before the first
    // change they were `removed` lines, after the second `inserted`.
    const LineChange& a = pending_;
    const int first = std::min(a.first, change.first);
    const int end = std::max(a.first + a.inserted, change.first + change.removed);
    pending_ = {first, end - first - a.inserted + a.removed,
                end - first + change.inserted - change.removed};
}

void PaneDocument::BeginBlock(bool join) {
    ++depth_;
    history_->Begin(join);
}

void PaneDocument::EndBlock() {
    history_->End();
    if (depth_ > 0 && --depth_ == 0) Flush();
}

void PaneDocument::Flush() {
    if (held_) {
        held_ = false;
        const LineChange change = pending_;
        const std::vector<LineChange> changes = std::move(changes_);
        changes_.clear();
        Tell(&change, pendingRecorded_, pendingMarked_, &changes);
    } else if (!restore_.empty()) {
        Tell(nullptr, false, false);
    }
}

void PaneDocument::Tell(const LineChange* change, bool recorded, bool marked,
                        const std::vector<LineChange>* changes) {
    bool marks = false;
    if (change) {
        // The marks the change takes away are those from before it: the history keeps them
        // first.
        if (recorded)
            history_->TouchLines(this, *change, [this](int line) { return markers_.At(line); });
        // Each edit of a block by itself: a line between two of them (a blank line deleted above
        // and below it) keeps its mark.
        const int mark = marked ? editedMark_ : -1;
        marks = changes ? markers_.Follow(*changes, *change, mark, blockCount())
                        : markers_.Change(*change, mark, blockCount());
    }
    for (const Restore& r : restore_)
        marks = markers_.Assign(r.first, r.count, r.marks, blockCount()) || marks;
    restore_.clear();
    if (change && OnLinesChanged) OnLinesChanged(*change);
    if (marks && OnMarksChanged) OnMarksChanged();
}

void PaneDocument::SetMarks(int first, const std::vector<int>& marks, bool record) {
    const int from = std::clamp(first, 0, blockCount());
    const int end = std::clamp(first + int(marks.size()), from, blockCount());
    const auto markAt = [&](int line) {
        const int m = marks[std::size_t(line - first)];
        return m < 0 ? -1 : m;
    };
    bool differs = false;
    for (int line = from; line < end && !differs; ++line)
        differs = markAt(line) != markers_.At(line);
    if (!differs) return;
    if (record && history_->InBlock())
        history_->TouchLines(this, {from, end - from, end - from},
                             [this](int line) { return markers_.At(line); });
    markers_.Assign(first, int(marks.size()), marks, blockCount());
    if (OnMarksChanged) OnMarksChanged();
}

void PaneDocument::ClearMarks(bool record) {
    if (markers_.Empty()) return;
    const int lines = blockCount();
    if (record && history_->InBlock())
        history_->TouchLines(this, {0, lines, lines},
                             [this](int line) { return markers_.At(line); });
    markers_.Clear();
    if (OnMarksChanged) OnMarksChanged();
}

void PaneDocument::setPlainText(QStringView text) {
    Edit(0, store_.Size(), text, nullptr, false);
    history_->Clear();
    for (PaneCursor* c : cursors_) c->position_ = c->anchor_ = 0;
}

int PaneDocument::Apply(const UndoHistory::Edit& edit, bool back) {
    const QString& out = back ? edit.inserted : edit.removed;
    const QString& in = back ? edit.removed : edit.inserted;
    Edit(edit.position, edit.position + int(out.size()), in, nullptr, false);
    return edit.position + int(in.size());
}

std::vector<PaneDocument::Caret> PaneDocument::undo(PaneCursor* cursor) {
    return Replay(true, cursor);
}

std::vector<PaneDocument::Caret> PaneDocument::redo(PaneCursor* cursor) {
    return Replay(false, cursor);
}

std::vector<PaneDocument::Caret> PaneDocument::Replay(bool back, PaneCursor* cursor) {
    UndoHistory::Step* step = back ? history_->Undo() : history_->Redo();
    if (!step) return {};
    // Every document the step touched, in the order they come; each holds its changes back until
    // all its edits are applied, and tells them (and the marks) once.
    std::vector<Caret> carets;
    const auto caretOf = [&](PaneDocument* d) -> Caret& {
        for (Caret& c : carets)
            if (c.document == d) return c;
        carets.push_back({d, -1});
        return carets.back();
    };
    for (const UndoHistory::Marks& m : step->marks) caretOf(m.document);
    for (const UndoHistory::Edit& e : step->edits) caretOf(e.document);
    for (const Caret& c : carets) ++c.document->depth_;
    // The marks the step left, for a redo: those of its lines before the text goes back.
    if (back)
        for (UndoHistory::Marks& m : step->marks)
            m.after = m.document->markers_.Slice(m.first, m.inserted);
    if (back) {
        for (auto it = step->edits.rbegin(); it != step->edits.rend(); ++it)
            caretOf(it->document).position = it->document->Apply(*it, true);
    } else {
        for (const UndoHistory::Edit& edit : step->edits)
            caretOf(edit.document).position = edit.document->Apply(edit, false);
    }
    // Copies: whoever hears of the changes may record a new step, which drops this one.
    for (const UndoHistory::Marks& m : step->marks)
        m.document->restore_.push_back(back ? Restore{m.first, m.removed, m.before}
                                            : Restore{m.first, m.inserted, m.after});
    for (const Caret& c : carets)
        if (--c.document->depth_ == 0) c.document->Flush();
    for (const Caret& c : carets)
        if (cursor && c.document == this && c.position >= 0) cursor->setPosition(c.position);
    return carets;
}

} // namespace qm::gui
