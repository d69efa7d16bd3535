// CharCells: how many character cells (bytes of code page 932) the characters of a line take.
#include "editor/CharCells.h"

#include "textio/CodePage932.h"

#include <array>
#include <memory>
#include <string_view>

namespace qm::gui {

namespace {

// The cells of a piece of text: the length of its code page 932 form.
int Cp932CellsOf(QStringView text) {
    return qm::Cp932Cells(qm::Utf16ToCp932(std::u16string_view(
        reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()))));
}

} // namespace

namespace detail {

const unsigned char* BmpCellTable() {
    static const std::unique_ptr<std::array<unsigned char, 0x10000>> table = [] {
        auto t = std::make_unique<std::array<unsigned char, 0x10000>>();
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F) || (c >= 0xD800 && c <= 0xDFFF)) {
                (*t)[c] = 1; // a lone surrogate shows as one replacement character
            } else {
                const char16_t u = char16_t(c);
                (*t)[c] = (unsigned char)Cp932CellsOf(QStringView(&u, 1));
            }
        }
        return t;
    }();
    return table->data();
}

int PairCells(QStringView line, qsizetype i) {
    return Cp932CellsOf(line.mid(i, 2));
}

} // namespace detail

int LineCells(QStringView line, int fromCells) {
    const unsigned char* const table = detail::BmpCellTable();
    int cells = fromCells;
    for (qsizetype i = 0; i < line.size();) {
        const char16_t u = line[i].unicode();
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
        if (cells + w > cell) break;
        cells += w;
        i += CharLengthAt(line, i);
    }
    return int(i);
}

} // namespace qm::gui
