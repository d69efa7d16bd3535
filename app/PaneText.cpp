// PaneText: conversions between the panes' QString text and the core's code page 932 bytes.
#include "PaneText.h"

#include "editor/LfText.h"

#include "textio/CodePage932.h"
#include "textio/LineBreak.h"
#include "textio/LineList.h"

#include <QTextBlock>
#include <QTextDocument>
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

std::u16string_view Units(QStringView text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

// Appends text as code page 932 bytes, each break (LF, U+2029, U+2028) as lineBreak; counts
// into unmappable (when given) the characters that became "?".
void AppendCp932(std::u16string_view text, std::string_view lineBreak, std::string& out,
                 std::size_t* unmappable) {
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsPaneBreak(text[i])) continue;
        qm::AppendUtf16AsCp932(text.substr(from, i - from), out, unmappable);
        out += lineBreak;
        from = i + 1;
    }
    qm::AppendUtf16AsCp932(text.substr(from), out, unmappable);
}

} // namespace

std::string ToCp932CrLf(QStringView text, std::size_t* unmappable) {
    return ToCp932Joined(text, qm::BytesOf(qm::LineBreak::CrLf), unmappable);
}

qm::LineList PaneLines(QStringView paneText) {
    qm::LineList lines;
    lines.SetText(ToCp932CrLf(paneText));
    return lines;
}

QString PaneTextOf(const qm::LineList& lines) {
    return FromCp932Lf(lines.Text());
}

std::string ToCp932Joined(QStringView text, std::string_view lineBreak, std::size_t* unmappable) {
    std::string out;
    out.reserve(std::size_t(text.size()) + std::size_t(text.size()) / 16);
    AppendCp932(Units(text), lineBreak, out, unmappable);
    return out;
}

std::string ToCp932Joined(const QTextDocument& document, std::string_view lineBreak) {
    // Room for the worst case (two bytes a character), so the text is never moved while it
    // grows; the pages that stay unwritten cost no memory.
    std::string out;
    out.reserve(2 * std::size_t(document.characterCount()) +
                std::size_t(document.blockCount()) * lineBreak.size());
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        AppendCp932(Units(b.text()), lineBreak, out, nullptr);
        if (b.next().isValid()) out += lineBreak;
    }
    return out;
}

QString FromCp932Lf(std::string_view bytes) {
    // Every byte gives at most one UTF-16 unit, so the result fits in a buffer of the input's
    // size.  CR never stands inside a double-byte character, so the breaks are put into LF
    // form after the conversion, in place.
    QString out(qsizetype(bytes.size()), Qt::Uninitialized);
    char16_t* const start = reinterpret_cast<char16_t*>(out.data());
    char16_t* const end = qm::Cp932ToUtf16(bytes, start);
    out.truncate(qsizetype(ToLfInPlace(start, std::size_t(end - start))));
    return out;
}

QString UnmappableNote(const QString& what, std::size_t count, qm::CodeType code) {
    return what + QString::fromStdString(qm::UnmappableText(count, code));
}

QString CaretReadOut(int col, int row) {
    return QStringLiteral("[%1:%2]").arg(col + 1).arg(row + 1);
}

} // namespace qm::gui
