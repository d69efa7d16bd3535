// LineMarkers: a mark per line of a pane, kept with its line through edits.
#include "editor/LineMarkers.h"

#include <algorithm>

namespace qm::gui {

// Keeps marked_, the number of lines with a mark, in step with the entry: writing -1 over 3 lowers
// it by one, writing 5 over 2 leaves it. It must not be called while symbols_ is empty.
void LineMarkers::Put(std::size_t at, int mark) {
    mark = mark < 0 ? -1 : mark;
    int& s = symbols_[at];
    marked_ += int(mark >= 0) - int(s >= 0);
    s = mark;
}

void LineMarkers::Set(int line, int symbol, int lineCount) {
    Assign(line, 1, {symbol}, lineCount);
}

bool LineMarkers::Assign(int first, int count, const std::vector<int>& marks, int lineCount) {
    // Once there are marks, the vector's own size is the line count; the argument only serves to
    // create it.
    if (!symbols_.empty()) lineCount = int(symbols_.size());
    const int from = std::clamp(first, 0, lineCount);
    const int end = std::clamp(first + std::max(0, count), from, lineCount);
    bool changed = false;
    for (int line = from; line < end; ++line) {
        const std::size_t i = std::size_t(line - first);
        const int mark = i < marks.size() && marks[i] >= 0 ? marks[i] : -1;
        // Tested before the vector is created, so clearing lines of an unmarked document allocates
        // nothing.
        if (mark == At(line)) continue;
        if (symbols_.empty()) symbols_.assign(std::size_t(lineCount), -1);
        Put(std::size_t(line), mark);
        changed = true;
    }
    // No marks at all is held as an empty vector, which At reads as -1 for any line.
    if (marked_ == 0) symbols_.clear();
    return changed;
}

void LineMarkers::Clear() {
    symbols_.clear();
    marked_ = 0;
}

int LineMarkers::At(int line) const {
    if (line < 0 || std::size_t(line) >= symbols_.size()) return -1;
    return symbols_[std::size_t(line)];
}

// Lines outside the document read as -1, so the result has one entry per requested line and can be
// given back to Assign.
std::vector<int> LineMarkers::Slice(int first, int count) const {
    std::vector<int> marks(std::size_t(std::max(0, count)), -1);
    for (std::size_t i = 0; i < marks.size(); ++i) marks[i] = At(first + int(i));
    return marks;
}

// Marks {5, -1, 7} with the change {1, 1, 2} and mark 9 become {5, 9, 9, 7}.
bool LineMarkers::Change(const LineChange& change, int mark, int lineCount) {
    mark = mark < 0 ? -1 : mark;
    const int inserted = std::max(0, change.inserted);
    if (symbols_.empty()) {
        if (mark < 0 || inserted == 0) return false;
        // The first marks: the lines after the edit, the span's with the edit's mark.
        symbols_.assign(std::size_t(std::max(lineCount, change.first + inserted)), -1);
        for (int line = change.first; line < change.first + inserted; ++line)
            Put(std::size_t(line), mark);
        return true;
    }
    const int count = int(symbols_.size());
    const int first = std::clamp(change.first, 0, count);
    const int removed = std::clamp(change.removed, 0, count - first);
    const auto from = symbols_.begin() + first;
    // A different number of lines counts as a change even when the marks are equal, since the
    // lines below move.
    bool changed = removed != inserted;
    // The span's old lines go: in place when as many come, else by moving the lines after them.
    const int kept = std::min(removed, inserted);
    for (int i = 0; i < kept; ++i) {
        changed = changed || symbols_[std::size_t(first + i)] != mark;
        Put(std::size_t(first + i), mark);
    }
    if (removed > kept) {
        // Unmarking the surplus lines before the erase takes their marks out of marked_.
        for (int i = kept; i < removed; ++i) Put(std::size_t(first + i), -1);
        symbols_.erase(from + kept, from + removed);
    } else if (inserted > kept) {
        // The insertion bypasses Put, so the count is raised by hand.
        symbols_.insert(from + kept, std::size_t(inserted - kept), mark);
        if (mark >= 0) marked_ += inserted - kept;
    }
    if (marked_ == 0) symbols_.clear();
    return changed;
}

// Several changes are merged in one pass over the old marks instead of shifting the tail for each;
// each change is numbered in the document as the ones before it left it.
bool LineMarkers::Follow(const std::vector<LineChange>& changes, const LineChange& all, int mark,
                         int lineCount) {
    if (changes.size() == 1) return Change(changes[0], mark, lineCount);
    if (symbols_.empty() && mark < 0) return false;
    // The changes in the line numbers from before the first one, ascending and apart.
    bool forward = true, backward = true;
    for (std::size_t k = 1; k < changes.size(); ++k) {
        const LineChange& a = changes[k - 1];
        const LineChange& b = changes[k];
        // Forward means each change starts at or below the end of the lines the previous one put
        // in; backward means it ends at or above the previous one's start.
        forward = forward && b.first >= a.first + a.inserted;
        backward = backward && b.first + b.removed <= a.first;
    }
    // In mixed order the changes are taken as one span, whose lines all get the edit's mark.
    if (!forward && !backward) return Change(all, mark, lineCount);
    std::vector<LineChange> spans(changes.begin(), changes.end());
    // Changes going up the document already have their old line numbers, so reversing them is
    // enough.
    if (backward) {
        std::reverse(spans.begin(), spans.end());
    } else {
        int moved = 0; // lines the changes before have put in, less those they took away
        for (LineChange& c : spans) {
            c.first -= moved;
            moved += c.inserted - c.removed;
        }
    }
    const std::vector<int> old = std::move(symbols_);
    // Without old marks the former line count is worked back: 12 lines now, 5 inserted and 3
    // removed give 10.
    const std::size_t oldCount =
        old.empty() ? std::size_t(std::max(0, lineCount - all.inserted + all.removed)) : old.size();
    const auto oldAt = [&](std::size_t i) { return old.empty() ? -1 : old[i]; };
    std::vector<int> now;
    now.reserve(std::size_t(std::max(0, lineCount)));
    std::size_t from = 0;
    for (const LineChange& c : spans) {
        // Clamping to from keeps the copy moving forward, so no old line is copied twice.
        const std::size_t first =
            std::clamp<std::size_t>(std::size_t(std::max(0, c.first)), from, oldCount);
        for (; from < first; ++from) now.push_back(oldAt(from));
        from = std::min(oldCount, first + std::size_t(std::max(0, c.removed)));
        now.insert(now.end(), std::size_t(std::max(0, c.inserted)), mark);
    }
    for (; from < oldCount; ++from) now.push_back(oldAt(from));
    marked_ = int(std::count_if(now.begin(), now.end(), [](int m) { return m >= 0; }));
    // An empty old vector would differ from a list of nothing but -1, so there the count decides.
    const bool changed = old.empty() ? marked_ > 0 : now != old;
    symbols_ = marked_ > 0 ? std::move(now) : std::vector<int>();
    return changed;
}

} // namespace qm::gui
