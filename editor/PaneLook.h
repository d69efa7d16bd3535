// PaneLook: how a pane shows its text: font and cell size, colours, gutter and marks.
#pragma once

#include <QColor>
#include <QFont>

namespace qm::gui {

class PaneLook {
public:
    // The application's base and text colours, a row of 16 pixels and a cell of 8.
    PaneLook();
    // Takes font, and the cell width and row height it gives: a cell as wide as its "0", a row
    // as high as one holding Latin and Japanese text in it (the Japanese may come from a
    // fallback font with a taller line).
    void SetFont(const QFont& f);

    QFont font;
    QColor background; // of the text area
    QColor text;       // of text the colouring leaves alone
    int rowHeight = 16;
    int cellWidth = 8;
    bool lineNumbers = false;
    bool byDisplayRow = false; // numbers count display rows, not lines
    bool returnMarks = false;
    bool underline = false; // the caret's row is underlined
    int leftMargin = 0;     // pixels between the numbers and the text
    int wrapCells = 0;      // 0 no wrapping
};

} // namespace qm::gui
