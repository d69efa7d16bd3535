// TEditor: painting the rows in view, the caret, the marks and the line-number bar.
#include "editor/LineNumberBar.h"
#include "editor/PaneGeometry.h"
#include "editor/TEditor.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace qm::gui {

namespace {

// Draws the text area and the bar beside it, touching only the rows that meet the area to be
// repainted. For the text, each display row becomes a piece that is laid out and drawn with its
// selection, then overlaid with carets and the return mark. The bar has its own painter and row
// walk, but takes rows_, RowY and look_ from the same pane, which keeps numbers level with their
// text.
const QColor kBarBack(0, 0, 128); // navy
const QColor kBarDigits(255, 255, 0);
const QColor kReturnMark(0, 128, 128);

} // namespace

void TEditor::paintEvent(QPaintEvent* e) {
    QPainter p(viewport());
    const QRect clip = e->rect();
    // The pane's own colours, whatever the palette or a style sheet says.
    p.fillRect(clip, look_.background);
    const int total = rows_.Total();
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    QTextCharFormat selected;
    selected.setBackground(palette().brush(group, QPalette::Highlight));
    selected.setForeground(palette().brush(group, QPalette::HighlightedText));
    const int caret = cursor_.position();
    p.setPen(look_.text);
    for (int row = FirstVisibleRow(); row < total; ++row) {
        const int y = RowY(row);
        if (y > clip.bottom()) break;
        if (y + look_.rowHeight >= clip.top()) PaintRow(p, row, selected);
    }
    // Drawn after the rows so that no selection background covers it; a row at y 40 and 16 high
    // gets its line at y 55.
    if (look_.underline && total > 0) {
        const int y = RowY(DisplayRowOf(caret)) + look_.rowHeight - 1;
        p.setPen(QPen(Qt::red, 1));
        p.drawLine(0, y, viewport()->width(), y);
    }
}

void TEditor::PaintRow(QPainter& p, int row, const QTextCharFormat& selected) const {
    const Piece piece = PieceOfRow(row, FirstVisibleCol());
    QTextLayout layout;
    LayOut(layout, piece, true);
    const int from = piece.block.position() + piece.start; // the piece in the document
    const int to = piece.block.position() + piece.end;
    const int selStart = cursor_.selectionStart(), selEnd = cursor_.selectionEnd();
    QList<QTextLayout::FormatRange> selections;
    // Layout ranges count from the start of the piece. With a piece at 100 to 120 and a selection
    // from 110 to 130, the range starts at 10 and is 10 long; an empty selection adds none.
    if (std::max(selStart, from) < std::min(selEnd, to))
        selections.append({std::max(selStart, from) - from,
                           std::min(selEnd, to) - std::max(selStart, from), selected});
    const QPointF origin = PieceOrigin(piece);
    layout.draw(&p, origin, selections);
    const QTextLine line = layout.lineAt(0);
    if (!line.isValid()) return;
    // A selection that runs over the line's break shows it as a cell.
    const bool lineEnd = piece.end == piece.block.length() - 1 && piece.end == piece.rowEnd;
    // The break sits at position to, so the selection must end beyond it: for text ending at 105,
    // an end of 106 fills the cell and 105 does not.
    if (lineEnd && selStart <= to && selEnd > to)
        p.fillRect(QRectF(origin.x() + line.naturalTextWidth(), origin.y(), look_.cellWidth,
                          look_.rowHeight),
                   selected.background());
    // Where a line wraps, one position can end a row and begin the next; asking DisplayRowOf keeps
    // the caret from showing on both.
    const auto onRow = [&](int position) {
        return position >= from && position <= to && DisplayRowOf(position) == row;
    };
    if (onRow(mouse_.dropPosition)) layout.drawCursor(&p, origin, mouse_.dropPosition - from, 1);
    const int caret = cursor_.position();
    // While input is being composed, the caret moves on by its place in that text: caret 105, from
    // 100 and a preedit cursor of 2 give 7.
    if (blink_.Shown() && hasFocus() && !readOnly_ && onRow(caret))
        layout.drawCursor(&p, origin, caret - from + (preedit_.Empty() ? 0 : preedit_.Cursor()), 1);
    PaintMarks(p, piece, layout);
}

void TEditor::PaintMarks(QPainter& p, const Piece& piece, const QTextLayout& layout) const {
    // The last block has no break after it, hence no mark.
    if (!look_.returnMarks || !piece.block.next().isValid()) return;
    if (piece.end != piece.block.length() - 1 || piece.end != piece.rowEnd) return;
    const QPointF origin = PieceOrigin(piece);
    if (layout.lineCount() == 0) return;
    const QRectF mark(origin.x() + layout.lineAt(0).naturalTextWidth() + 1, origin.y(),
                      look_.cellWidth * 2, look_.rowHeight);
    // paintEvent sets the text pen once for all rows, so the mark's pen must not leak into the
    // next row.
    p.save();
    p.setPen(kReturnMark);
    p.setFont(look_.font);
    p.drawText(mark, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("\u21B5"));
    p.restore();
}

void TEditor::PaintGutter(QPaintEvent* e) {
    QPainter p(bar_);
    const int numbersWidth = GutterWidth() - look_.leftMargin;
    p.fillRect(e->rect(), look_.background);
    if (!look_.lineNumbers) return;
    p.fillRect(QRect(0, e->rect().top(), numbersWidth, e->rect().height()), kBarBack);
    p.setPen(kBarDigits);
    p.setFont(look_.font);
    const int lines = LineCountForNumbers();
    const int total = rows_.Total();
    // The view may start inside a wrapped line; rowInBlock is then above 0, and numbering by line
    // waits for the next block.
    auto [block, rowInBlock] = rows_.BlockAt(FirstVisibleRow());
    for (int row = FirstVisibleRow(); row < total; ++row) {
        const int y = RowY(row);
        if (y > e->rect().bottom() || block >= lines) break;
        if (y + look_.rowHeight >= e->rect().top() && (look_.byDisplayRow || rowInBlock == 0)) {
            const int number = look_.byDisplayRow ? row + 1 : block + 1;
            p.drawText(0, y, numbersWidth - 3, look_.rowHeight, Qt::AlignRight | Qt::AlignVCenter,
                       QStringLiteral("%1").arg(number, kLineNumberDigits, 10, QLatin1Char('0')));
            // The line's marker stands in the margin right of the number.
            const int symbol = look_.byDisplayRow ? -1 : markers_.At(block);
            // The sign is tested before the cast, which would turn -1 into a huge index.
            if (symbol >= 0 && std::size_t(symbol) < symbols_.size())
                PaintMarker(p, QRectF(numbersWidth + 1, y, look_.leftMargin - 3, look_.rowHeight),
                            symbols_[std::size_t(symbol)]);
        }
        // Runs for skipped rows too, or block would fall out of step with row.
        if (++rowInBlock >= rows_.RowsOf(block)) {
            ++block;
            rowInBlock = 0;
        }
    }
}

} // namespace qm::gui
