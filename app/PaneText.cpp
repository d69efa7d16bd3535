// PaneText: conversions between the panes' QString text and the core's internal text.
#include "PaneText.h"

#include "editor/LfText.h"
#include "editor/PaneDocument.h"

#include "textio/CharRule.h"
#include "textio/LineBreak.h"
#include "textio/LineList.h"

#include <QFile>
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace qm::gui {

namespace {

static_assert(qm::kInternalEncoding == qm::InternalEncoding::Utf8,
              "the panes hand the core UTF-8 text");

std::u16string_view Units(QStringView text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

// Appends text as UTF-8, with joinLines each break (LF, U+2029, U+2028) as lineBreak (at most 4
// bytes); an unpaired surrogate becomes U+FFFD.  One pass through a small buffer: runs of ASCII are
// copied in a tight loop, and the text grows a buffer at a time.
void AppendJoined(std::u16string_view text, std::string_view lineBreak, std::string& out,
                  bool joinLines = true) {
    char buffer[8192];
    char* const end = buffer + sizeof buffer - 8; // room for one character or break
    char* p = buffer;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        if (p >= end) {
            out.append(buffer, std::size_t(p - buffer));
            p = buffer;
        }
        // A run of ASCII other than LF, as far as the buffer goes.
        const std::size_t stop = i + std::min(n - i, std::size_t(end - p));
        // Four units at a time while none is above ASCII or LF.
        for (std::uint64_t v; i + 4 <= stop; i += 4, p += 4) {
            std::memcpy(&v, text.data() + i, sizeof v);
            const std::uint64_t lf = v ^ 0x000A000A000A000Aull; // a lane of zero for LF
            if ((v & 0xFF80FF80FF80FF80ull) ||
                ((lf - 0x0001000100010001ull) & ~lf & 0x8000800080008000ull))
                break;
            for (int k = 0; k < 4; ++k) p[k] = char(text[i + std::size_t(k)]);
        }
        while (i < stop && text[i] < 0x80 && (text[i] != u'\n' || !joinLines))
            *p++ = char(text[i++]);
        if (i == stop) continue;
        char32_t c = text[i++];
        if (joinLines && IsPaneBreak(char16_t(c))) {
            p = std::copy(lineBreak.begin(), lineBreak.end(), p);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            const bool pair = c < 0xDC00 && i < n && text[i] >= 0xDC00 && text[i] <= 0xDFFF;
            c = pair ? 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00) : 0xFFFD;
        }
        if (c < 0x800) {
            *p++ = char(0xC0 | c >> 6);
        } else if (c < 0x10000) {
            *p++ = char(0xE0 | c >> 12);
            *p++ = char(0x80 | (c >> 6 & 0x3F));
        } else {
            *p++ = char(0xF0 | c >> 18);
            *p++ = char(0x80 | (c >> 12 & 0x3F));
            *p++ = char(0x80 | (c >> 6 & 0x3F));
        }
        *p++ = char(0x80 | (c & 0x3F));
    }
    out.append(buffer, std::size_t(p - buffer));
}

} // namespace

std::string ToCore(QStringView text) {
    std::string out;
    out.reserve(std::size_t(text.size()));
    AppendJoined(Units(text), {}, out, false);
    return out;
}

QString FromCore(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string ToCoreCrLf(QStringView text) {
    return ToCoreJoined(text, qm::BytesOf(qm::LineBreak::CrLf));
}

qm::LineList PaneLines(QStringView paneText) {
    qm::LineList lines;
    lines.SetText(ToCoreCrLf(paneText));
    return lines;
}

QString PaneTextOf(const qm::LineList& lines) {
    return FromCoreLf(lines.Text());
}

std::string ToCoreJoined(QStringView text, std::string_view lineBreak) {
    std::string out;
    out.reserve(std::size_t(text.size()) + std::size_t(text.size()) / 16);
    AppendJoined(Units(text), lineBreak, out);
    return out;
}

// count lines, lineAt(n) the n-th, joined with lineBreak; size is their UTF-16 units in all.
template <class LineAt>
std::string JoinLines(std::size_t count, std::size_t size, LineAt lineAt,
                      std::string_view lineBreak) {
    // Room for the worst case (three bytes a UTF-16 unit), so the text is never moved while it
    // grows; the pages that stay unwritten cost no memory.
    std::string out;
    out.reserve(3 * size + count * lineBreak.size());
    for (std::size_t n = 0; n < count; ++n) {
        if (n > 0) out += lineBreak;
        AppendJoined(Units(lineAt(n)), lineBreak, out);
    }
    return out;
}

std::string ToCoreJoined(const PaneDocument& document, std::string_view lineBreak) {
    return JoinLines(
        std::size_t(document.blockCount()), std::size_t(document.characterCount()),
        [&](std::size_t n) -> const QString& { return document.blockText(int(n)); }, lineBreak);
}

std::string ToCoreJoined(const std::vector<QString>& lines, std::string_view lineBreak) {
    std::size_t size = 0;
    for (const QString& line : lines) size += std::size_t(line.size());
    return JoinLines(
        lines.size(), size, [&](std::size_t n) -> const QString& { return lines[n]; }, lineBreak);
}

QString FromCoreLf(std::string_view text) {
    // A CR or LF byte never stands inside a UTF-8 character, so the breaks are put into LF form
    // after the conversion, in place.
    QString out = FromCore(text);
    char16_t* const start = reinterpret_cast<char16_t*>(out.data());
    out.truncate(qsizetype(ToLfInPlace(start, std::size_t(out.size()))));
    return out;
}

QString CaretReadOut(int col, int row) {
    return QStringLiteral("[%1:%2]").arg(col + 1).arg(row + 1);
}

std::string FileSystemName(const QString& fileName) {
    return QFile::encodeName(fileName).toStdString();
}

QString FromFileSystemName(const std::string& name) {
    return QFile::decodeName(QByteArray::fromStdString(name));
}

} // namespace qm::gui
