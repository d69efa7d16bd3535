// TEditor: painting the rows in view, the caret, the marks and the line-number bar.
#include "editor/LineNumberBar.h"
#include "editor/PaneGeometry.h"
#include "editor/TEditor.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace qm::gui {

namespace {

const QColor kBarBack(0, 0, 128); // navy
const QColor kBarDigits(255, 255, 0);
const QColor kReturnMark(0, 128, 128);

} // namespace

void TEditor::paintEvent(QPaintEvent* e) {
    QPainter p(viewport());
    const QRect clip = e->rect();
    // The pane's own colours, whatever the palette or a style sheet says.
    p.fillRect(clip, background_);
    const int total = rows_.Total();
    const int selStart = cursor_.selectionStart();
    const int selEnd = cursor_.selectionEnd();
    const QPalette pal = palette();
    QTextCharFormat selected;
    selected.setBackground(
        pal.brush(hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight));
    selected.setForeground(
        pal.brush(hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::HighlightedText));
    const int caret = cursor_.position();
    const bool drawCaret = caretShown_ && hasFocus() && !readOnly_;
    p.setPen(textColour_);
    for (int row = FirstVisibleRow(); row < total; ++row) {
        const int y = RowY(row);
        if (y > clip.bottom()) break;
        if (y + rowHeight_ < clip.top()) continue;
        const Piece piece = PieceOfRow(row, FirstVisibleCol());
        QTextLayout layout;
        LayOut(layout, piece, true);
        const int blockPos = piece.block.position();
        QList<QTextLayout::FormatRange> selections;
        const int from = std::max(selStart, blockPos + piece.start);
        const int to = std::min(selEnd, blockPos + piece.end);
        if (from < to) selections.append({from - blockPos - piece.start, to - from, selected});
        const QPointF origin = PieceOrigin(piece);
        layout.draw(&p, origin, selections);
        const QTextLine line = layout.lineAt(0);
        if (!line.isValid()) continue;
        // A selection that runs over the line's break shows it as a cell.
        const bool lineEnd = piece.end == piece.block.length() - 1 && piece.end == piece.rowEnd;
        if (lineEnd && selStart <= blockPos + piece.end && selEnd > blockPos + piece.end)
            p.fillRect(QRectF(origin.x() + line.naturalTextWidth(), y, cellWidth_, rowHeight_),
                       selected.background());
        if (mouse_.dropPosition >= blockPos + piece.start && mouse_.dropPosition <= blockPos + piece.end &&
            DisplayRowOf(mouse_.dropPosition) == row)
            layout.drawCursor(&p, origin, mouse_.dropPosition - blockPos - piece.start, 1);
        if (drawCaret && caret >= blockPos + piece.start && caret <= blockPos + piece.end &&
            DisplayRowOf(caret) == row) {
            int at = caret - blockPos - piece.start;
            if (!preedit_.Empty()) at += preedit_.Cursor();
            layout.drawCursor(&p, origin, at, 1);
        }
        PaintMarks(p, piece, layout);
    }
    if (underline_ && total > 0) {
        const int y = RowY(DisplayRowOf(caret)) + rowHeight_ - 1;
        p.setPen(QPen(Qt::red, 1));
        p.drawLine(0, y, viewport()->width(), y);
    }
}

void TEditor::PaintMarks(QPainter& p, const Piece& piece, const QTextLayout& layout) const {
    if (!returnMarks_ || !piece.block.next().isValid()) return;
    if (piece.end != piece.block.length() - 1 || piece.end != piece.rowEnd) return;
    const QPointF origin = PieceOrigin(piece);
    if (layout.lineCount() == 0) return;
    const QRectF mark(origin.x() + layout.lineAt(0).naturalTextWidth() + 1, origin.y(),
                      cellWidth_ * 2, rowHeight_);
    p.save();
    p.setPen(kReturnMark);
    p.setFont(paneFont_);
    p.drawText(mark, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("\u21B5"));
    p.restore();
}

void TEditor::PaintGutter(QPaintEvent* e) {
    QPainter p(bar_);
    const int numbersWidth = GutterWidth() - leftMargin_;
    p.fillRect(e->rect(), background_);
    if (!lineNumbers_) return;
    p.fillRect(QRect(0, e->rect().top(), numbersWidth, e->rect().height()), kBarBack);
    p.setPen(kBarDigits);
    p.setFont(paneFont_);
    const int lines = LineCountForNumbers();
    const int total = rows_.Total();
    auto [block, rowInBlock] = rows_.BlockAt(FirstVisibleRow());
    for (int row = FirstVisibleRow(); row < total; ++row) {
        const int y = RowY(row);
        if (y > e->rect().bottom() || block >= lines) break;
        if (y + rowHeight_ >= e->rect().top() && (byDisplayRow_ || rowInBlock == 0)) {
            const int number = byDisplayRow_ ? row + 1 : block + 1;
            p.drawText(0, y, numbersWidth - 3, rowHeight_, Qt::AlignRight | Qt::AlignVCenter,
                       QStringLiteral("%1").arg(number, kLineNumberDigits, 10, QLatin1Char('0')));
            // The line's marker stands in the margin right of the number.
            const int symbol = byDisplayRow_ ? -1 : markers_.At(block);
            if (symbol >= 0 && std::size_t(symbol) < symbols_.size())
                PaintMarker(p, QRectF(numbersWidth + 1, y, leftMargin_ - 3, rowHeight_),
                            symbols_[std::size_t(symbol)]);
        }
        if (++rowInBlock >= rows_.RowsOf(block)) {
            ++block;
            rowInBlock = 0;
        }
    }
}

} // namespace qm::gui
