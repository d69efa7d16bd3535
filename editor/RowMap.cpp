// RowMap: the display rows of each line of a pane's document, and where each line starts.
#include "editor/RowMap.h"

#include "editor/RowBreaks.h"

#include "editor/PaneDocument.h"

#include <algorithm>

namespace qm::gui {

// Keeps one number per line, its row count with wrapping or its width in cells without, and
// answers from these which rows a line takes and which line a row shows. Reset measures the whole
// document, while Change measures only the edited lines and cuts back how many of the running row
// sums still hold. The const queries bring the sums and the widest line up to date when asked, so
// they write mutable members.
RowMap::RowMap()
    : measure_([](const PaneDocument& doc, int block, int wrapCells) {
          const QString& text = doc.blockText(block);
          return wrapCells > 0 ? RowCount(text, wrapCells) : LineCells(text);
      }) {}

void RowMap::Reset(const PaneDocument& doc, int wrapCells) {
    wrap_ = std::max(0, wrapCells);
    perBlock_.clear();
    perBlock_.reserve(std::size_t(doc.blockCount()));
    for (int b = 0; b < doc.blockCount(); ++b) perBlock_.push_back(ValueOf(doc, b));
    validUpTo_ = 0;
    maxCells_ = -1;
}

void RowMap::Change(const PaneDocument& doc, const LineChange& change) {
    // The document is already edited here but the map still holds the old lines, so the counts
    // must agree once the change is applied.
    if (change.first < 0 || change.first + change.removed > Blocks() ||
        Blocks() - change.removed + change.inserted != doc.blockCount()) {
        Reset(doc, wrap_);
        return;
    }
    std::vector<int> values;
    values.reserve(std::size_t(change.inserted));
    for (int i = 0; i < change.inserted; ++i) values.push_back(ValueOf(doc, change.first + i));
    const auto at = perBlock_.begin() + change.first;
    // The longest line stays known unless one as long goes: lines appended in steps cost
    // only their own.
    if (maxCells_ >= 0 && std::find(at, at + change.removed, maxCells_) == at + change.removed)
        for (const int v : values) maxCells_ = std::max(maxCells_, v);
    else
        maxCells_ = -1;
    if (change.removed == change.inserted) {
        std::copy(values.begin(), values.end(), at);
    } else {
        perBlock_.erase(at, at + change.removed);
        // The erase invalidated `at`, so the place is worked out anew.
        perBlock_.insert(perBlock_.begin() + change.first, values.begin(), values.end());
    }
    validUpTo_ = std::min(validUpTo_, std::size_t(change.first) + 1);
}

void RowMap::Prefix() const {
    if (validUpTo_ == perBlock_.size() + 1) return;
    first_.resize(perBlock_.size() + 1);
    // From the first block a change touched on: the first rows up to it stand.
    const std::size_t from = std::min(validUpTo_ == 0 ? 0 : validUpTo_ - 1, perBlock_.size());
    int sum = from == 0 ? 0 : first_[from];
    for (std::size_t i = from; i < perBlock_.size(); ++i) {
        first_[i] = sum;
        sum += perBlock_[i];
    }
    // One entry past the last line holds the total, which Total and FirstRow(Blocks()) return.
    first_[perBlock_.size()] = sum;
    validUpTo_ = perBlock_.size() + 1;
}

int RowMap::Total() const {
    if (wrap_ <= 0) return Blocks();
    Prefix();
    return first_.back();
}

int RowMap::FirstRow(int block) const {
    block = std::clamp(block, 0, Blocks());
    // Without wrapping perBlock_ holds widths, which must not be summed as rows.
    if (wrap_ <= 0) return block;
    Prefix();
    return first_[std::size_t(block)];
}

int RowMap::RowsOf(int block) const {
    if (wrap_ <= 0 || block < 0 || block >= Blocks()) return 1;
    return perBlock_[std::size_t(block)];
}

std::pair<int, int> RowMap::BlockAt(int row) const {
    const int total = Total();
    if (Blocks() == 0) return {0, 0};
    row = std::clamp(row, 0, std::max(0, total - 1));
    if (wrap_ <= 0) return {row, 0};
    Prefix();
    // The last block whose first row is at or before `row`.
    const auto it = std::upper_bound(first_.begin(), first_.end() - 1, row);
    // With 2, 1 and 3 rows first_ is 0, 2, 3, 6, so row 4 gives block 2, index 1.
    const int block = int(it - first_.begin()) - 1;
    return {block, row - first_[std::size_t(block)]};
}

int RowMap::MaxCells() const {
    if (wrap_ > 0) return 0;
    if (maxCells_ < 0)
        maxCells_ = perBlock_.empty() ? 0 : *std::max_element(perBlock_.begin(), perBlock_.end());
    return maxCells_;
}

} // namespace qm::gui
