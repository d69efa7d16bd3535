// TEditorProp: the pane-property holder, which carries a pane's display properties and writes
// them as a versioned byte record for the settings file.
#pragma once

#include <QColor>
#include <QFont>
#include <optional>
#include <string>
#include <string_view>

namespace qm::gui {

class TEditor;

// The whole set of display properties a TEditor has.  A default holder is a plain pane: the
// panes' fixed-pitch font, the window colours, no scroll bars, no line-number bar, no return
// marks, no underline, no margin, no ruler, no colouring, no wrap.
struct TEditorProp {
    TEditorProp();

    QFont font;
    QColor background; // the text area
    QColor text;       // the font colour
    Qt::ScrollBarPolicy horizontalScrollBar = Qt::ScrollBarAlwaysOff;
    Qt::ScrollBarPolicy verticalScrollBar = Qt::ScrollBarAlwaysOff;
    bool lineNumbers = false;
    bool numbersByDisplayRow = false;
    bool returnMarks = false;
    bool caretLineUnderline = false;
    int leftMargin = 0;
    bool ruler = false;
    bool fountain = false;
    int wrapCells = 0;

    // Copies every property from a pane, and into a pane.
    void Assign(const TEditor& pane);
    void AssignTo(TEditor& pane) const;

    bool operator==(const TEditorProp& other) const;
};

// The record of a holder: a version byte, then the properties (see the .cpp for the layout).
std::string EncodeEditorProp(const TEditorProp& prop);
// The holder a record describes; nothing when the record is not one this version wrote whole
// (another version, cut short, longer, or holding values out of range).
std::optional<TEditorProp> DecodeEditorProp(std::string_view record);

} // namespace qm::gui
