// CharCells: how many character cells the characters of a line take.
#include "editor/CharCells.h"

#include <array>
#include <memory>

namespace qm::gui {

namespace detail {

// The table is a function-local static, so the first call fills it once, and the pointer handed
// out stays valid for later callers.
const unsigned char* BmpCellTable() {
    static const std::unique_ptr<std::array<unsigned char, 0x10000>> table = [] {
        auto t = std::make_unique<std::array<unsigned char, 0x10000>>();
        // The counter is wider than 16 bits so that it can reach 0x10000 and end the loop.
        for (char32_t c = 0; c < 0x10000; ++c)
            (*t)[c] = c >= 0xD800 && c <= 0xDFFF ? 1 : (unsigned char)qm::DisplayCells(c);
        return t;
    }();
    return table->data();
}

} // namespace detail

int LineCells(QStringView line, int fromCells) {
    const unsigned char* const table = detail::BmpCellTable();
    int cells = fromCells;
    for (qsizetype i = 0; i < line.size();) {
        const char16_t u = line[i].unicode();
        // A tab's width depends on the cells before it, and a high surrogate may need the next
        // unit, so both go to CharCellsAt.
        if (u != u'\t' && (u < 0xD800 || u >= 0xDC00)) {
            cells += table[u];
            ++i;
        } else {
            cells += CharCellsAt(line, i, cells);
            i += CharLengthAt(line, i);
        }
    }
    return cells;
}

int CellColumn(QStringView linePrefix) {
    return LineCells(linePrefix);
}

int IndexOfCell(QStringView line, int cell, int fromCells) {
    int cells = fromCells;
    qsizetype i = 0;
    while (i < line.size() && cells < cell) {
        const int w = CharCellsAt(line, i, cells);
        // A character reaching past the target is not stepped over: for cell 3, a two-cell
        // character starting at cell 2 keeps the index.
        if (cells + w > cell) break;
        cells += w;
        i += CharLengthAt(line, i);
    }
    // Combining marks stay with the character before them.
    while (i > 0 && i < line.size() && CharCellsAt(line, i, cells) == 0) i += CharLengthAt(line, i);
    return int(i);
}

} // namespace qm::gui
