// PaneText: conversions between the panes' QString text and the core's code page 932 bytes.
#include "PaneText.h"

#include "PaneGeometry.h"
#include "textio/CodePage932.h"
#include "textio/LineList.h"

#include <algorithm>

namespace qm::gui {

std::string ToCp932(QStringView text) {
    return qm::Utf16ToCp932(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                std::size_t(text.size())));
}

QString FromCp932(std::string_view bytes) {
    const std::u16string u = qm::Cp932ToUtf16(bytes);
    return QString::fromUtf16(u.data(), qsizetype(u.size()));
}

namespace {

bool IsBreak(char16_t c) {
    return c == u'\n' || c == 0x2029 || c == 0x2028;
}

} // namespace

std::string ToCp932CrLf(QStringView text) {
    return ToCp932Joined(text, "\r\n");
}

qm::LineList PaneLines(QStringView paneText) {
    qm::LineList lines;
    lines.SetText(ToCp932CrLf(paneText));
    return lines;
}

QString PaneTextOf(const qm::LineList& lines) {
    return FromCp932Lf(lines.Text());
}

std::string ToCp932Joined(QStringView text, std::string_view lineBreak) {
    std::string out;
    out.reserve(std::size_t(text.size()) + std::size_t(text.size()) / 16);
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* const end = p + text.size();
    while (p < end) {
        const char16_t c = *p;
        if (IsBreak(c)) {
            out += lineBreak;
            ++p;
        } else if (c < 0x80) {
            out += char(c);
            ++p;
        } else {
            const char16_t* q = p;
            while (q < end && *q >= 0x80 && !IsBreak(*q)) ++q;
            out += qm::Utf16ToCp932(std::u16string_view(p, std::size_t(q - p)));
            p = q;
        }
    }
    return out;
}

QString FromCp932Lf(std::string_view bytes) {
    // Every byte gives at most one UTF-16 unit, so the result fits in a buffer of the input's
    // size, written directly.
    QString out(qsizetype(bytes.size()), Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    char16_t* const start = dst;
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == '\r') {
            *dst++ = u'\n';
            i += (i + 1 < n && bytes[i + 1] == '\n') ? 2 : 1;
        } else if (b < 0x80) {
            *dst++ = char16_t(b);
            ++i;
        } else {
            // A run of non-ASCII characters; a double-byte character's second byte may be ASCII.
            std::size_t j = i;
            while (j < n && static_cast<unsigned char>(bytes[j]) >= 0x80)
                j += qm::Cp932CharLength(bytes, j);
            const std::u16string u = qm::Cp932ToUtf16(bytes.substr(i, j - i));
            std::copy(u.begin(), u.end(), dst);
            dst += u.size();
            i = j;
        }
    }
    out.truncate(qsizetype(dst - start));
    return out;
}

int CellColumn(QStringView linePrefix) {
    return CellsOfCp932(ToCp932(linePrefix));
}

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
