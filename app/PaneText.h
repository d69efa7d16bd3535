// PaneText: conversions between the panes' QString text and the core's internal text.
#pragma once

#include "textio/NxFileUnit.h"

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>
#include <vector>

namespace qm {
class LineList;
}

namespace qm::gui {

class PaneDocument;

// A text of a box or a pane as the core's internal UTF-8 text, and back.  UTF-8 holds every
// character, so nothing changes on the way: an unpaired surrogate, which no encoding holds,
// becomes U+FFFD, as does each ill-formed piece of UTF-8 on the way back.
std::string ToCore(QStringView text);
QString FromCore(std::string_view text);

// A pane's document text (breaks as LF, U+2029 or U+2028) as CR LF separated internal text,
// and such text back as LF separated pane text (a lone CR also breaks).  Runs of ASCII are
// copied directly, so big texts convert quickly.
std::string ToCoreCrLf(QStringView paneText);
QString FromCoreLf(std::string_view crlfText);
// ToCoreCrLf with lineBreak in place of CR LF: a pane's lines joined with that break.
std::string ToCoreJoined(QStringView paneText, std::string_view lineBreak);
// The same, read block by block from a pane's document, without a copy of its whole text.
std::string ToCoreJoined(const PaneDocument& document, std::string_view lineBreak);
// The same for a document's lines taken out of it (PaneDocument::LineTexts).
std::string ToCoreJoined(const std::vector<QString>& lines, std::string_view lineBreak);

// A pane's document text as the core's line list (an open last line stays open), and a line
// list as a pane's text.
qm::LineList PaneLines(QStringView paneText);
QString PaneTextOf(const qm::LineList& lines);

// A file's name as the file system takes it (the core's file names), and back.
std::string FileSystemName(const QString& fileName);
QString FromFileSystemName(const std::string& name);

// The caret read-out "[col:row]" of a 0-based column and row.
QString CaretReadOut(int col, int row);

} // namespace qm::gui
