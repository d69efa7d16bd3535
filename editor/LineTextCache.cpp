// LineTextCache: the cells and display-row starts of a pane's lines, long lines' kept.
#include "editor/LineTextCache.h"

#include "editor/CharCells.h"
#include "editor/PaneDocument.h"
#include "editor/RowBreaks.h"

#include <algorithm>

namespace qm::gui {

namespace {

// Characters between two cell marks of a long line.
constexpr int kCellMark = 1024;

} // namespace

QStringView LineTextCache::BlockView(int block) const {
    if (block < 0 || block >= document_.blockCount()) return {};
    return document_.blockText(block);
}

QString LineTextCache::SliceOf(int block, qsizetype from, qsizetype length) const {
    const QStringView text = BlockView(block);
    from = std::clamp<qsizetype>(from, 0, text.size());
    length = std::clamp<qsizetype>(length, 0, text.size() - from);
    return text.mid(from, length).toString();
}

int LineTextCache::CellsBefore(int block, int inBlock) {
    const QStringView text = BlockView(block);
    inBlock = std::clamp(inBlock, 0, int(text.size()));
    if (text.size() < kLongRow) return LineCells(text.left(inBlock));
    if (marksBlock_ != block) {
        cellMarks_.clear();
        int cells = 0;
        qsizetype next = 0;
        for (qsizetype i = 0; i < text.size(); i += CharLengthAt(text, i)) {
            if (i >= next) {
                cellMarks_.emplace_back(int(i), cells);
                next = i + kCellMark;
            }
            cells += CharCellsAt(text, i, cells);
        }
        cellMarks_.emplace_back(int(text.size()), cells);
        marksBlock_ = block;
    }
    // The last mark at or before inBlock, then on character by character.
    auto mark = std::upper_bound(cellMarks_.begin(), cellMarks_.end(), inBlock,
                                 [](int at, const std::pair<int, int>& m) { return at < m.first; });
    --mark;
    return LineCells(text.mid(mark->first, inBlock - mark->first), mark->second);
}

int LineTextCache::IndexAtCell(int block, int cell) {
    const QStringView text = BlockView(block);
    if (text.size() < kLongRow) return IndexOfCell(text, cell);
    CellsBefore(block, 0); // the marks
    auto mark = std::upper_bound(cellMarks_.begin(), cellMarks_.end(), cell,
                                 [](int c, const std::pair<int, int>& m) { return c < m.second; });
    if (mark != cellMarks_.begin()) --mark;
    return mark->first + IndexOfCell(text.mid(mark->first), cell, mark->second);
}

int LineTextCache::Measure(int block, int wrapCells) {
    const QStringView text = BlockView(block);
    if (text.size() < kLongRow) return wrapCells > 0 ? RowCount(text, wrapCells) : LineCells(text);
    if (wrapCells <= 0) return LineCells(text);
    // The rows of a long line are kept for painting it.
    BreakRows(text, wrapCells, rowStarts_);
    rowsBlock_ = block;
    rowsWrap_ = wrapCells;
    return int(rowStarts_.size());
}

const std::vector<int>& LineTextCache::RowStarts(int block, int wrapCells) {
    const QStringView text = BlockView(block);
    if (text.size() < kLongRow) {
        // Short lines are quick to break again; the kept rows stay those of the long line.
        BreakRows(text, wrapCells, shortStarts_);
        return shortStarts_;
    }
    if (rowsBlock_ != block || rowsWrap_ != wrapCells) {
        BreakRows(text, wrapCells, rowStarts_);
        rowsBlock_ = block;
        rowsWrap_ = wrapCells;
    }
    return rowStarts_;
}

void LineTextCache::Change(const LineChange& change) {
    // A line before the change keeps its number and its text (lines taken away or added
    // after a long one, as a text that comes in steps does, leave it kept); one after it
    // moves when the change adds or takes away lines.
    const bool moved = change.removed != change.inserted;
    const auto touched = [&](int block) {
        return block >= change.first && (moved || block <= change.first + change.inserted);
    };
    if (touched(rowsBlock_)) rowsBlock_ = -1;
    if (touched(marksBlock_)) marksBlock_ = -1;
}

} // namespace qm::gui
