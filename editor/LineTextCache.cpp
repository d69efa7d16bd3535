// LineTextCache: the text, cells and display-row starts of a pane's lines, long lines kept.
#include "editor/LineTextCache.h"

#include "editor/CharCells.h"
#include "editor/RowBreaks.h"

#include <QTextBlock>
#include <algorithm>

namespace qm::gui {

namespace {

// Characters between two cell marks of a long line.
constexpr int kCellMark = 1024;

} // namespace

bool LineTextCache::Key::Matches(const QTextBlock& b) const {
    return block == b.blockNumber() && revision == b.revision() && length == b.length();
}

void LineTextCache::Key::Take(const QTextBlock& b) {
    block = b.blockNumber();
    revision = b.revision();
    length = b.length();
}

QStringView LineTextCache::BlockView(const QTextBlock& block) {
    if (block.length() <= kLongRow) {
        shortText_ = block.text();
        return shortText_;
    }
    if (!textKey_.Matches(block)) {
        // While a whole text is being set the document holds exactly that text, so a long
        // line is seen in it, without a copy, rather than gathered from the document.
        const qsizetype length = block.length() - 1;
        if (settingText_ && block.position() + length <= settingEnd_) {
            text_ = *settingText_;
            textFrom_ = block.position();
        } else {
            text_ = block.text();
            textFrom_ = 0;
        }
        cellMarks_.clear();
        textKey_.Take(block);
    }
    return QStringView(text_).mid(textFrom_, block.length() - 1);
}

QString LineTextCache::SliceOf(const QTextBlock& block, qsizetype from, qsizetype length) {
    const QStringView text = BlockView(block);
    from = std::clamp<qsizetype>(from, 0, text.size());
    length = std::clamp<qsizetype>(length, 0, text.size() - from);
    return text.mid(from, length).toString();
}

int LineTextCache::CellsBefore(const QTextBlock& block, int inBlock) {
    const QStringView text = BlockView(block);
    inBlock = std::clamp(inBlock, 0, int(text.size()));
    if (block.length() <= kLongRow) return LineCells(QStringView(text).left(inBlock));
    if (cellMarks_.empty()) {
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
    }
    // The last mark at or before inBlock, then on character by character.
    auto mark = std::upper_bound(cellMarks_.begin(), cellMarks_.end(), inBlock,
                                 [](int at, const std::pair<int, int>& m) { return at < m.first; });
    --mark;
    return LineCells(text.mid(mark->first, inBlock - mark->first), mark->second);
}

int LineTextCache::IndexAtCell(const QTextBlock& block, int cell) {
    const QStringView text = BlockView(block);
    if (block.length() <= kLongRow) return IndexOfCell(text, cell);
    CellsBefore(block, 0); // the marks
    auto mark = std::upper_bound(cellMarks_.begin(), cellMarks_.end(), cell,
                                 [](int c, const std::pair<int, int>& m) { return c < m.second; });
    if (mark != cellMarks_.begin()) --mark;
    return mark->first + IndexOfCell(text.mid(mark->first), cell, mark->second);
}

int LineTextCache::Measure(const QTextBlock& block, int wrapCells) {
    if (block.length() <= kLongRow) {
        const auto measure = [&](QStringView text) {
            return wrapCells > 0 ? RowCount(text, wrapCells) : LineCells(text);
        };
        // A line of a text being set is measured where it stands there, without a copy.
        const qsizetype length = block.length() - 1;
        if (settingText_ && block.position() + length <= settingEnd_)
            return measure(QStringView(*settingText_).mid(block.position(), length));
        return measure(block.text());
    }
    if (wrapCells <= 0) return LineCells(BlockView(block));
    // The rows of a long line are kept for painting it.
    BreakRows(BlockView(block), wrapCells, rowStarts_);
    rowsKey_.Take(block);
    rowsWrap_ = wrapCells;
    return int(rowStarts_.size());
}

const std::vector<int>& LineTextCache::RowStarts(const QTextBlock& block, int wrapCells) {
    if (block.length() <= kLongRow) {
        // Short lines are quick to break again; the kept rows stay those of the long line.
        BreakRows(BlockView(block), wrapCells, shortStarts_);
        return shortStarts_;
    }
    if (!rowsKey_.Matches(block) || rowsWrap_ != wrapCells) {
        BreakRows(BlockView(block), wrapCells, rowStarts_);
        rowsKey_.Take(block);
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
    if (touched(rowsKey_.block)) rowsKey_.block = -1;
    if (touched(textKey_.block)) textKey_.block = -1;
}

} // namespace qm::gui
