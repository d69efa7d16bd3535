// LfText: a pane's text with LF line breaks, and the CR LF form the core reads and writes.
#include "editor/LfText.h"

namespace qm::gui {

QString WithLfBreaks(QString text) {
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = u'\n';
    return text;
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
