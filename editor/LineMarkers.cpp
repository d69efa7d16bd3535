// LineMarkers: a marker symbol per line of a pane, kept with its line through edits.
#include "editor/LineMarkers.h"

#include <algorithm>

namespace qm::gui {

void LineMarkers::Set(int line, int symbol, int lineCount) {
    if (line < 0 || line >= lineCount) return;
    if (symbols_.empty()) symbols_.assign(std::size_t(lineCount), -1);
    symbols_[std::size_t(line)] = symbol < 0 ? -1 : symbol;
}

int LineMarkers::At(int line) const {
    if (line < 0 || std::size_t(line) >= symbols_.size()) return -1;
    return symbols_[std::size_t(line)];
}

bool LineMarkers::Change(const LineChange& change) {
    if (symbols_.empty()) return false;
    const int count = int(symbols_.size());
    const int first = std::clamp(change.first, 0, count);
    const int removed = std::clamp(change.removed, 0, count - first);
    const auto from = symbols_.begin() + first;
    const bool lost = std::any_of(from, from + removed, [](int s) { return s >= 0; });
    symbols_.erase(from, from + removed);
    symbols_.insert(symbols_.begin() + first, std::size_t(std::max(0, change.inserted)), -1);
    if (std::none_of(symbols_.begin(), symbols_.end(), [](int s) { return s >= 0; }))
        symbols_.clear();
    return lost || change.inserted != removed;
}

} // namespace qm::gui
