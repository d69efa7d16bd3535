// PaneText: conversions between the panes' QString text and the core's code page 932 bytes.
#pragma once

#include "textio/NxFileUnit.h"

#include <QString>
#include <QStringView>
#include <QTextDocument>
#include <string>
#include <string_view>

namespace qm {
class LineList;
}

namespace qm::gui {

std::string ToCp932(QStringView text);
QString FromCp932(std::string_view bytes);

// A pane's document text (breaks as LF, U+2029 or U+2028) as CR LF separated code page 932
// bytes, and such bytes back as LF separated text (a lone CR also breaks).  Runs of ASCII are
// copied directly, so big texts convert quickly.
// unmappable, when given, is increased by the characters that had no code page 932 form and
// became "?".
std::string ToCp932CrLf(QStringView paneText, std::size_t* unmappable = nullptr);
QString FromCp932Lf(std::string_view crlfBytes);
// ToCp932CrLf with lineBreak in place of CR LF: a pane's lines joined with that break.
std::string ToCp932Joined(QStringView paneText, std::string_view lineBreak,
                          std::size_t* unmappable = nullptr);
// The same, read block by block from a pane's document, without a copy of its whole text.
std::string ToCp932Joined(const QTextDocument& document, std::string_view lineBreak);

// A pane's document text as the core's line list (an open last line stays open), and a line
// list as a pane's text.
qm::LineList PaneLines(QStringView paneText);
QString PaneTextOf(const qm::LineList& lines);

// The status note for characters that had no form in code (Shift_JIS, the program's own, when
// text comes in): what, then «N characters had no Shift_JIS form and became "?"» (or
// «1 character had ...»).
QString UnmappableNote(const QString& what, std::size_t count,
                       qm::CodeType code = qm::CodeType::Sjis);

// The caret read-out "[col:row]" of a 0-based column and row.
QString CaretReadOut(int col, int row);

} // namespace qm::gui
