// LfText: a pane's text with LF line breaks, and the CR LF form the core reads and writes.
#include "editor/LfText.h"

#include "textio/LineBreak.h"

#include <string>
#include <string_view>

namespace qm::gui {

QString LfToCrLf(const QString& text) {
    const std::string_view crlf = qm::BytesOf(qm::LineBreak::CrLf);
    QString out = text;
    out.replace(QChar(u'\n'), QString::fromLatin1(crlf.data(), qsizetype(crlf.size())));
    return out;
}

QString CrLfToLf(const QString& text) {
    QString out = text;
    out.truncate(
        qsizetype(ToLfInPlace(reinterpret_cast<char16_t*>(out.data()), std::size_t(out.size()))));
    return out;
}

std::size_t ToLfInPlace(char16_t* units, std::size_t size) {
    const std::u16string_view text(units, size);
    std::size_t out = 0;
    for (std::size_t from = 0;;) {
        const qm::LineEnd e = qm::NextBreak(text, from);
        // Only units already read are written over: out never passes from.
        std::char_traits<char16_t>::move(units + out, units + from, e.end - from);
        out += e.end - from;
        if (e.breakLength == 0) return out;
        units[out++] = u'\n';
        from = e.end + e.breakLength;
    }
}

} // namespace qm::gui
