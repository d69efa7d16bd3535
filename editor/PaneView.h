// PaneView: how a pane's rows look: their layout in pieces, where points fall, their painting.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <utility>

class QPainter;
class QTextCharFormat;
class QTextLayout;

namespace qm::gui {

class TEditor;

// The view of a TEditor: it reads the pane's text, rows, caret and look (it is the pane's
// friend) and changes none of them.  Coordinates are the viewport's unless said otherwise.
class PaneView {
public:
    explicit PaneView(const TEditor& pane) : pane_(pane) {}

    // Paints the rows within clip, their selection, caret, drop place and return marks, and the
    // caret line's underline, onto the viewport's painter.
    void Paint(QPainter& p, const QRect& clip) const;
    // Paints the line-number bar within rect: the numbers and the lines' markers.
    void PaintGutter(QPainter& p, const QRect& rect) const;

    // The top of display row `row`, and the display row at height y (either may lie outside the
    // view).
    int RowY(int row) const;
    int RowAtY(int y) const;
    // The document position nearest to a point.
    int HitTest(const QPoint& point) const;
    // The x of a caret at a document position.
    int XOfPosition(int position) const;
    // The document position on display row `row` (limited to the rows) nearest to x.
    int PositionAtX(int row, int x) const;
    // The characters [start, end) of line block's display row rowInBlock (limited to its rows).
    std::pair<int, int> RowSpan(int block, int rowInBlock) const;

private:
    // A piece of a display row that is laid out: the characters [start, end) of a line,
    // whose first one stands `cells` cells from the row's start.
    struct Piece {
        int block = 0;     // the line
        int position = 0;  // where it starts in the document
        int length = 0;    // of its text
        bool last = false; // the document's last line
        int row = 0;       // display row in the document
        int start = 0;     // position in the block
        int end = 0;
        int rowEnd = 0; // the end of the whole row
        int cells = 0;
    };

    // The piece of display row `row` to lay out: the whole row, or for a long row the cells
    // around nearCell.
    Piece PieceOfRow(int row, int nearCell) const;
    // Narrows the piece of a long row to the cells [from, to).
    void NarrowPiece(Piece& p, int from, int to) const;
    void LayOut(QTextLayout& layout, const Piece& piece, bool decorate) const;
    QPointF PieceOrigin(const Piece& piece) const;
    // Paints display row `row` of the text: its piece in view, the selection, the caret or a
    // drop's place, the return mark.
    void PaintRow(QPainter& p, int row, const QTextCharFormat& selected) const;
    void PaintMarks(QPainter& p, const Piece& piece, const QTextLayout& layout) const;
    // The number of the row at y (and the line's marker) in the bar of width numbersWidth.
    void PaintNumber(QPainter& p, int y, int number, int symbol, int numbersWidth) const;

    const TEditor& pane_;
};

} // namespace qm::gui
