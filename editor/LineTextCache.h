// LineTextCache: the cells and display-row starts of a pane's lines, long lines' kept.
#pragma once

#include "editor/LineChange.h"

#include <QString>
#include <QStringView>
#include <utility>
#include <vector>

namespace qm::gui {

class PaneDocument;

// The document hands out a line's text without a copy, but counting the cells of a line or
// breaking it into rows walks it: cheap for a short line, not for one of megabytes.  So the row
// starts of the last long line asked for are kept (until the line changes), with a mark every
// so many characters of the cells before it.
class LineTextCache {
public:
    // A line longer than this is a long one.
    static constexpr int kLongRow = 4096;

    // The document whose lines are read; it must outlive the cache.
    explicit LineTextCache(const PaneDocument& document) : document_(document) {}

    // The text of a line, valid until the next edit of the document.
    QStringView BlockView(int block) const;
    // Characters [from, from + length) of a line, limited to its text.
    QString SliceOf(int block, qsizetype from, qsizetype length) const;
    // Cells before position inBlock of a line, and the position at which `cell` cells are
    // reached (as IndexOfCell); a long line goes through the marks kept with it.
    int CellsBefore(int block, int inBlock);
    int IndexAtCell(int block, int cell);
    // What the row map keeps of a line: its rows at wrapCells > 0, else its cells.  The row
    // starts of a long line are kept as well.
    int Measure(int block, int wrapCells);
    // The positions within a line at which its display rows start at wrapCells (> 0) cells;
    // valid until the next call.
    const std::vector<int>& RowStarts(int block, int wrapCells);

    // After an edit of the document: what is kept of a line the change touched (or of any line,
    // when the lines moved) goes.
    void Change(const LineChange& change);
    // Forgets the kept row starts (the wrap width changed).
    void ForgetRows() { rowsBlock_ = -1; }

private:
    const PaneDocument& document_;
    int rowsBlock_ = -1; // the long line whose row starts are kept
    int rowsWrap_ = -1;
    std::vector<int> rowStarts_;   // of the long line last asked for
    std::vector<int> shortStarts_; // of the short line last asked for
    int marksBlock_ = -1;          // the long line whose cell marks are kept
    // Every kCellMark characters of the kept line: its position and the cells before it.
    std::vector<std::pair<int, int>> cellMarks_;
};

} // namespace qm::gui
