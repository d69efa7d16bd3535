// LfText: a pane's text with LF line breaks, and the CR LF form the core reads and writes.
#pragma once

#include <QString>

namespace qm::gui {

// text with every break the document may hold (U+2029 between its blocks, U+2028 within one)
// as LF; other characters stay as they are.
QString WithLfBreaks(QString text);

// Text with LF breaks as the core's CR LF text, and back (CR LF and a lone CR each become LF).
QString LfToCrLf(const QString& text);
QString CrLfToLf(const QString& text);

} // namespace qm::gui
