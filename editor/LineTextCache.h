// LineTextCache: the text, cells and display-row starts of a pane's lines, long lines kept.
#pragma once

#include "editor/LineChange.h"

#include <QString>
#include <QStringView>
#include <utility>
#include <vector>

class QTextBlock;

namespace qm::gui {

// Reading a block's text from a QTextDocument copies it, and breaking it into rows walks it:
// cheap for a short line, not for one of megabytes.  So the text and row starts of the last
// long line asked for are kept (until the line changes), with a mark every so many characters
// of the cells before it, and a short line is read afresh each time.
class LineTextCache {
public:
    // A line longer than this is a long one.
    static constexpr int kLongRow = 4096;

    // The text of a block, valid until the next call for another block or the next change.
    // That of a long block is kept until the block changes, so its rows and caret cost one
    // copy of it, or none while a whole text is being set (SettingText).
    QStringView BlockView(const QTextBlock& block);
    // Characters [from, from + length) of a block, limited to its text.
    QString SliceOf(const QTextBlock& block, qsizetype from, qsizetype length);
    // Cells before position inBlock of a block, and the position at which `cell` cells are
    // reached (as IndexOfCell); a long block goes through the marks kept with its text.
    int CellsBefore(const QTextBlock& block, int inBlock);
    int IndexAtCell(const QTextBlock& block, int cell);
    // What the row map keeps of a block: its rows at wrapCells > 0, else its cells.  The row
    // starts of a long block are kept as well.
    int Measure(const QTextBlock& block, int wrapCells);
    // The positions within block at which its display rows start at wrapCells (> 0) cells;
    // valid until the next call.
    const std::vector<int>& RowStarts(const QTextBlock& block, int wrapCells);

    // While a whole text is being set, the document holds exactly *text (or nullptr after);
    // while a text comes in steps, its first `end` characters at the same positions.  Lines
    // in there are read from it rather than copied out of the document.
    void SettingText(const QString* text, qsizetype end = -1) {
        settingText_ = text;
        settingEnd_ = text && end < 0 ? text->size() : end;
    }
    // After an edit of the document: what is kept of a line the change touched (or of any line,
    // when the lines moved) goes.
    void Change(const LineChange& change);
    // Forgets the kept row starts (the wrap width changed).
    void ForgetRows() { rowsKey_.block = -1; }

private:
    // Which version of which block something was kept for.
    struct Key {
        int block = -1;
        int revision = -1;
        int length = -1;
        bool Matches(const QTextBlock& b) const;
        void Take(const QTextBlock& b);
    };

    Key rowsKey_;
    int rowsWrap_ = -1;
    std::vector<int> rowStarts_;   // of the long line last asked for
    std::vector<int> shortStarts_; // of the short line last asked for
    Key textKey_;
    QString text_; // holds the kept line at textFrom_
    qsizetype textFrom_ = 0;
    QString shortText_;                    // the last short block viewed
    const QString* settingText_ = nullptr; // the text SetWholeText is putting in
    qsizetype settingEnd_ = 0;             // how much of it the document holds
    // Every kCellMark characters of the kept text: its position and the cells before it.
    std::vector<std::pair<int, int>> cellMarks_;
};

} // namespace qm::gui
