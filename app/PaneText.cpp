// PaneText: conversions between the panes' QString text and the core's internal text.
#include "PaneText.h"

#include "editor/LfText.h"

#include "textio/CharRule.h"
#include "textio/LineBreak.h"
#include "textio/LineList.h"

#include <QTextBlock>
#include <QTextDocument>

namespace qm::gui {

namespace {

static_assert(qm::kInternalEncoding == qm::InternalEncoding::Utf8,
              "the panes hand the core UTF-8 text");

std::u16string_view Units(QStringView text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

// Appends text as UTF-8; an unpaired surrogate becomes U+FFFD.  Runs of ASCII are copied in
// one step each.
void AppendUtf8(std::u16string_view text, std::string& out) {
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        std::size_t ascii = i;
        while (ascii < n && text[ascii] < 0x80) ++ascii;
        if (ascii > i) {
            const std::size_t at = out.size();
            out.append(ascii - i, '\0');
            char* d = out.data() + at;
            for (std::size_t k = i; k < ascii; ++k) *d++ = char(text[k]);
            i = ascii;
            continue;
        }
        char32_t c = text[i++];
        if (c >= 0xD800 && c <= 0xDFFF) {
            const bool pair = c < 0xDC00 && i < n && text[i] >= 0xDC00 && text[i] <= 0xDFFF;
            c = pair ? 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00) : 0xFFFD;
        }
        if (c < 0x800) {
            out += char(0xC0 | c >> 6);
        } else if (c < 0x10000) {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | (c >> 6 & 0x3F));
        } else {
            out += char(0xF0 | c >> 18);
            out += char(0x80 | (c >> 12 & 0x3F));
            out += char(0x80 | (c >> 6 & 0x3F));
        }
        out += char(0x80 | (c & 0x3F));
    }
}

// Appends text as UTF-8, each break (LF, U+2029, U+2028) as lineBreak.
void AppendJoined(std::u16string_view text, std::string_view lineBreak, std::string& out) {
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsPaneBreak(text[i])) continue;
        AppendUtf8(text.substr(from, i - from), out);
        out += lineBreak;
        from = i + 1;
    }
    AppendUtf8(text.substr(from), out);
}

} // namespace

std::string ToCore(QStringView text) {
    std::string out;
    out.reserve(std::size_t(text.size()));
    AppendUtf8(Units(text), out);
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

std::string ToCoreJoined(const QTextDocument& document, std::string_view lineBreak) {
    // Room for the worst case (three bytes a UTF-16 unit), so the text is never moved while it
    // grows; the pages that stay unwritten cost no memory.
    std::string out;
    out.reserve(3 * std::size_t(document.characterCount()) +
                std::size_t(document.blockCount()) * lineBreak.size());
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        AppendJoined(Units(b.text()), lineBreak, out);
        if (b.next().isValid()) out += lineBreak;
    }
    return out;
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

} // namespace qm::gui
