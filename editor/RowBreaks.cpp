// RowBreaks: where a pane's line breaks into display rows, worked out from character cells.
#include "editor/RowBreaks.h"

namespace qm::gui {

namespace {

bool Among(char16_t c, std::u16string_view set) {
    return set.find(c) != std::u16string_view::npos;
}

// Punctuation that may stand past the wrap position.
bool Hangs(char16_t c) {
    return Among(c, u"、。，．,.｡､");
}

bool NoRowStart(char16_t c) {
    return Among(c, u"、。，．・？！゛゜ヽヾゝゞ々ー）］｝」』!),.:;?]}｡｣､･ｰﾞﾟ");
}

bool NoRowEnd(char16_t c) {
    return Among(c, u"（［｛「『([{｢");
}

bool WordChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'_' || c == u'\'' || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

// The start of the character that ends just before i.
qsizetype PreviousChar(QStringView line, qsizetype i) {
    return i >= 2 && line[i - 1].isLowSurrogate() && line[i - 2].isHighSurrogate() ? i - 2 : i - 1;
}

// Where the row that starts at rowStart breaks when the character at overflow does not fit:
// moved back so that no word is broken and no forbidden character begins or ends a row; the
// overflow itself when no such place is left in the row.
qsizetype BreakBefore(QStringView line, qsizetype rowStart, qsizetype overflow) {
    qsizetype brk = overflow;
    for (;;) {
        const qsizetype before = PreviousChar(line, brk);
        const char16_t next = line[brk].unicode();
        const char16_t last = line[before].unicode();
        qsizetype moved = brk;
        if (WordChar(next) && WordChar(last)) {
            while (moved > rowStart && WordChar(line[moved - 1].unicode())) --moved;
        } else if (NoRowStart(next) || NoRowEnd(last)) {
            moved = before;
        } else {
            return brk;
        }
        if (moved <= rowStart) return overflow; // a word longer than the row, or no place left
        brk = moved;
    }
}

// Calls onRow(start) for every row start after the first.
template <typename OnRow> void WalkRows(QStringView line, int wrapCells, OnRow onRow) {
    if (wrapCells <= 0) return;
    const qsizetype n = line.size();
    const unsigned char* const table = detail::BmpCellTable();
    qsizetype rowStart = 0;
    qsizetype i = 0;
    int cells = 0;
    while (i < n) {
        const char16_t u = line[i].unicode();
        const bool plain = u != u'\t' && (u < 0xD800 || u >= 0xDC00);
        const int w = plain ? table[u] : CharCellsAt(line, i, cells);
        if (cells + w <= wrapCells || i == rowStart) {
            cells += w;
            i += plain ? 1 : CharLengthAt(line, i);
            continue;
        }
        const char16_t c = line[i].unicode();
        qsizetype brk;
        if (c == u' ' || (Hangs(c) && !(i + 1 < n && NoRowStart(line[i + 1].unicode())))) {
            // It hangs, with the spaces after it; the next row starts after them.
            brk = i + 1;
            while (brk < n && line[brk] == u' ') ++brk;
            if (brk >= n) return;
        } else {
            brk = BreakBefore(line, rowStart, i);
        }
        onRow(brk);
        rowStart = i = brk;
        cells = 0;
    }
}

} // namespace

void BreakRows(QStringView line, int wrapCells, std::vector<int>& starts) {
    starts.assign(1, 0);
    WalkRows(line, wrapCells, [&](qsizetype start) { starts.push_back(int(start)); });
}

int RowCount(QStringView line, int wrapCells) {
    int rows = 1;
    WalkRows(line, wrapCells, [&](qsizetype) { ++rows; });
    return rows;
}

} // namespace qm::gui
