// LineMarkers: a mark per line of a pane, kept with its line through edits.
#include "editor/LineMarkers.h"

#include <algorithm>

namespace qm::gui {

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
    if (!symbols_.empty()) lineCount = int(symbols_.size());
    const int from = std::clamp(first, 0, lineCount);
    const int end = std::clamp(first + std::max(0, count), from, lineCount);
    bool changed = false;
    for (int line = from; line < end; ++line) {
        const std::size_t i = std::size_t(line - first);
        const int mark = i < marks.size() && marks[i] >= 0 ? marks[i] : -1;
        if (mark == At(line)) continue;
        if (symbols_.empty()) symbols_.assign(std::size_t(lineCount), -1);
        Put(std::size_t(line), mark);
        changed = true;
    }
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

std::vector<int> LineMarkers::Slice(int first, int count) const {
    std::vector<int> marks(std::size_t(std::max(0, count)), -1);
    for (std::size_t i = 0; i < marks.size(); ++i) marks[i] = At(first + int(i));
    return marks;
}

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
    bool changed = removed != inserted;
    // The span's old lines go: in place when as many come, else by moving the lines after them.
    const int kept = std::min(removed, inserted);
    for (int i = 0; i < kept; ++i) {
        changed = changed || symbols_[std::size_t(first + i)] != mark;
        Put(std::size_t(first + i), mark);
    }
    if (removed > kept) {
        for (int i = kept; i < removed; ++i) Put(std::size_t(first + i), -1);
        symbols_.erase(from + kept, from + removed);
    } else if (inserted > kept) {
        symbols_.insert(from + kept, std::size_t(inserted - kept), mark);
        if (mark >= 0) marked_ += inserted - kept;
    }
    if (marked_ == 0) symbols_.clear();
    return changed;
}

} // namespace qm::gui
