// RowMap: the display rows of each line of a pane's document, and where each line starts.
#pragma once

#include "editor/LineChange.h"

#include <functional>
#include <utility>
#include <vector>

namespace qm::gui {

class PaneDocument;

// Without wrapping every block is one row, and the map keeps each block's width in cells
// instead (for the horizontal scroll range).  With wrapping it keeps each block's row count;
// the first row of every block is summed up again only when asked after a change, from the
// change's first block on; the widest block stays known through changes that keep it.
class RowMap {
public:
    // What the map keeps of a block at a wrap width: its rows (wrapCells > 0) or its cells.
    using Measure = std::function<int(const PaneDocument& doc, int block, int wrapCells)>;
    // The default measure reads the line's text with RowCount and LineCells.
    RowMap();
    void SetMeasure(Measure measure) { measure_ = std::move(measure); }

    // Works the rows (or widths) of every block out afresh: linear in the text.
    void Reset(const PaneDocument& doc, int wrapCells);
    // After an edit of the document: the lines of the change's new span are worked out again.
    // A change the map cannot follow (the map out of step with the document) resets it.
    void Change(const PaneDocument& doc, const LineChange& change);

    int WrapCells() const { return wrap_; }
    int Blocks() const { return int(perBlock_.size()); }
    // All display rows of the document.
    int Total() const;
    // The display row on which block `block` starts; Total() past the last block.
    int FirstRow(int block) const;
    int RowsOf(int block) const;
    // The block that shows display row `row` (limited to the rows there are) and the row's
    // index within that block.
    std::pair<int, int> BlockAt(int row) const;
    // The widest block in cells (without wrapping only; 0 otherwise).
    int MaxCells() const;

private:
    void Prefix() const;
    int ValueOf(const PaneDocument& doc, int block) const { return measure_(doc, block, wrap_); }

    Measure measure_;
    int wrap_ = 0;
    std::vector<int> perBlock_; // rows with wrapping, cells without
    mutable std::vector<int> first_;
    // How many leading entries of first_ hold: a change leaves those up to its first block.
    mutable std::size_t validUpTo_ = 0;
    mutable int maxCells_ = -1; // -1: to be worked out
};

} // namespace qm::gui
