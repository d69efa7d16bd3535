// PaneText: conversions between the panes' QString text and the core's code page 932 bytes.
#include "PaneText.h"

#include "PaneGeometry.h"
#include "textio/CodePage932.h"

namespace qm::gui {

std::string ToCp932(QStringView text) {
    return qm::Utf16ToCp932(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())));
}

QString FromCp932(std::string_view bytes) {
    const std::u16string u = qm::Cp932ToUtf16(bytes);
    return QString::fromUtf16(u.data(), qsizetype(u.size()));
}

int CellColumn(QStringView linePrefix) { return CellsOfCp932(ToCp932(linePrefix)); }

// Cells of one character (or surrogate pair) standing after `cells` cells.
static int CharCells(QStringView ch, int cells) {
    const char16_t c = ch.front().unicode();
    if (c == u'\t') return (cells / kTabCells + 1) * kTabCells - cells;
    if (c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F)) return 1;
    return CellsOfCp932(ToCp932(ch));
}

int IndexOfCell(QStringView line, int cell) {
    int cells = 0;
    qsizetype i = 0;
    while (i < line.size() && cells < cell) {
        const qsizetype len = (line[i].isHighSurrogate() && i + 1 < line.size()) ? 2 : 1;
        const int w = CharCells(line.mid(i, len), cells);
        if (cells + w > cell) break;
        cells += w;
        i += len;
    }
    return int(i);
}

QString CaretReadOut(int col, int row) {
    return QStringLiteral("[%1:%2]").arg(col + 1).arg(row + 1);
}

QString LfToCrLf(const QString& text) {
    QString out = text;
    out.replace(QChar(u'\n'), QStringLiteral("\r\n"));
    return out;
}

QString CrLfToLf(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QChar(u'\r'), QChar(u'\n'));
    return out;
}

} // namespace qm::gui
