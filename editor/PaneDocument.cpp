// PaneDocument: a pane's text and undo history, whose edits it tells as line changes.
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
    if (record && history_->Recording())
        history_->Record({this, from, store_.Slice(from, to), shared ? *shared : text.toString()});
    const LineChange change = store_.Replace(from, to, text);
    for (PaneCursor* c : cursors_) c->Follow(from, to - from, int(text.size()));
    if (by) by->position_ = by->anchor_ = from + int(text.size());
    if (depth_ == 0) {
        if (OnLinesChanged) OnLinesChanged(change);
        return;
    }
    if (!held_) {
        pending_ = change;
        held_ = true;
        return;
    }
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
    if (!held_) return;
    held_ = false;
    if (OnLinesChanged) OnLinesChanged(pending_);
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

void PaneDocument::undo(PaneCursor* cursor) {
    const UndoHistory::Step* step = history_->Undo();
    if (!step) return;
    int caret = -1;
    ++depth_;
    for (auto it = step->rbegin(); it != step->rend(); ++it) caret = it->document->Apply(*it, true);
    --depth_;
    if (cursor && caret >= 0) cursor->setPosition(caret);
    if (depth_ == 0) Flush();
}

void PaneDocument::redo(PaneCursor* cursor) {
    const UndoHistory::Step* step = history_->Redo();
    if (!step) return;
    int caret = -1;
    ++depth_;
    for (const UndoHistory::Edit& edit : *step) caret = edit.document->Apply(edit, false);
    --depth_;
    if (cursor && caret >= 0) cursor->setPosition(caret);
    if (depth_ == 0) Flush();
}

} // namespace qm::gui
