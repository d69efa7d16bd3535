// PaneView: how a pane's rows look: their layout in pieces, where points fall, their painting.
#include "editor/PaneView.h"

#include "editor/CharCells.h"
#include "editor/HtmlFountain.h"
#include "editor/PaneGeometry.h"
#include "editor/TEditor.h"

#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace qm::gui {

namespace {

const QColor kBarBack(0, 0, 128); // navy
const QColor kBarDigits(255, 255, 0);
const QColor kReturnMark(0, 128, 128);

// A row longer than this is laid out only around the cells in view.
constexpr int kLongRow = LineTextCache::kLongRow;
// Cells laid out either side of those in view.
constexpr int kPieceSlack = 64;

// The colouring's formats of block's characters [start, end), counted from start.
QList<QTextLayout::FormatRange> PieceFormats(HtmlFountain& fountain, int block, int start,
                                             int end) {
    QList<QTextLayout::FormatRange> formats;
    for (QTextLayout::FormatRange f : fountain.Formats(block)) {
        // The format is clipped to the piece and then counted from its start: characters 10 to 30
        // in a piece of 20 to 50 become start 0, length 10. Formats that miss the piece are
        // dropped.
        const int from = std::max(f.start, start);
        const int to = std::min(f.start + f.length, end);
        if (from >= to) continue;
        f.start = from - start;
        f.length = to - from;
        formats.append(f);
    }
    return formats;
}

} // namespace

// ---- Layout ----

std::pair<int, int> PaneView::RowSpan(int block, int rowInBlock) const {
    // The block's length includes its break, which is not part of the text laid out.
    const int textLength = pane_.doc_->blockLength(block) - 1;
    if (pane_.rows_.WrapCells() <= 0) return {0, textLength};
    const std::vector<int>& starts = pane_.RowStarts(block);
    const std::size_t r = std::size_t(std::clamp(rowInBlock, 0, int(starts.size()) - 1));
    // With row starts 0, 80 and 160 in a text of 200, row 1 spans 80 to 160 and row 2 spans 160 to
    // 200.
    return {starts[r], r + 1 < starts.size() ? starts[r + 1] : textLength};
}

// Position is where the block starts in the document, while start, end, rowEnd and length count
// from the block's start; add position to turn one into a document position. The end differs from
// rowEnd when a long row is narrowed, and that difference tells the painting that the row goes on.
PaneView::Piece PaneView::PieceOfRow(int row, int nearCell) const {
    Piece p;
    const auto [blockNumber, rowInBlock] = pane_.rows_.BlockAt(row);
    p.block = blockNumber;
    p.position = pane_.doc_->blockPosition(blockNumber);
    p.length = pane_.doc_->blockLength(blockNumber) - 1;
    p.last = blockNumber + 1 >= pane_.doc_->blockCount();
    p.row = pane_.rows_.FirstRow(blockNumber) + rowInBlock;
    const auto [start, end] = RowSpan(p.block, rowInBlock);
    p.start = start;
    p.end = p.rowEnd = end;
    // Only the cells around nearCell: the characters before them are counted, not laid out.
    if (end - start > kLongRow)
        NarrowPiece(p, std::max(0, nearCell - kPieceSlack),
                    nearCell + pane_.VisibleCols() + kPieceSlack);
    return p;
}

// Sets start, end and cells so that the piece covers the cells from to to. Cells is the width
// skipped before start, which PieceOrigin adds back so that the piece is drawn in its true place.
void PaneView::NarrowPiece(Piece& p, int from, int to) const {
    const int start = p.start, end = p.rowEnd;
    // In a row that begins its block, cells of the row are cells of the block, so the cache can
    // answer. A continuation row counts its cells from its own start and is walked below.
    if (start == 0) {
        p.start = pane_.cache_.IndexAtCell(p.block, from);
        p.cells = pane_.cache_.CellsBefore(p.block, p.start);
        // The end is held between the piece's start and the row's end, so the length is never
        // negative.
        p.end = std::max(p.start, std::min(end, pane_.cache_.IndexAtCell(p.block, to)));
        return;
    }
    const QStringView text = pane_.cache_.BlockView(p.block).mid(start, end - start);
    int cells = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        // The width is asked with the cells so far, as a tab's width depends on the column it
        // stands in.
        const int w = CharCellsAt(text, i, cells);
        // The walk stops before a character that would pass from, so a wide character is not
        // split: with two-cell characters and from 5, the piece starts after two of them, at cell
        // 4.
        if (cells + w > from) break;
        cells += w;
        i += CharLengthAt(text, i);
    }
    p.start = start + int(i);
    p.cells = cells;
    // The character that reaches or crosses to is still included, so the piece has no gap at its
    // right side.
    while (i < text.size() && cells < to) {
        cells += CharCellsAt(text, i, cells);
        i += CharLengthAt(text, i);
    }
    p.end = start + int(i);
}

int PaneView::RowY(int row) const {
    const int first = pane_.FirstVisibleRow();
    // Scrolling goes by whole rows: with row 10 first and 16-pixel rows, row 12 is at 32. The top
    // margin is there just while row 0 is first, and RowAtY has to use the same rule.
    return (row - first) * pane_.look_.rowHeight + (first == 0 ? TEditor::kMargin : 0);
}

int PaneView::RowAtY(int y) const {
    const int first = pane_.FirstVisibleRow();
    const int top = first == 0 ? TEditor::kMargin : 0;
    // The floor matters above the view: with no margin and 16-pixel rows, y of -5 gives the row
    // before the first, where integer division would give the first row itself. That lets a
    // selection drawn upwards go on.
    return first + int(std::floor(double(y - top) / pane_.look_.rowHeight));
}

QPointF PaneView::PieceOrigin(const Piece& piece) const {
    return QPointF(TEditor::kMargin - pane_.horizontalScrollBar()->value() +
                       piece.cells * pane_.look_.cellWidth,
                   RowY(piece.row));
}

int PaneView::XOfPosition(int position) const {
    const int row = pane_.DisplayRowOf(position);
    const int block = pane_.doc_->blockAt(position);
    const int inBlock = position - pane_.doc_->blockPosition(block);
    // For a row short enough to be laid out whole, nearCell has no effect and stays 0.
    int nearCell = 0;
    const auto [start, end] = RowSpan(block, row - pane_.rows_.FirstRow(block));
    if (end - start > kLongRow)
        nearCell = start == 0
                       ? pane_.cache_.CellsBefore(block, inBlock)
                       : LineCells(pane_.cache_.BlockView(block).mid(start, inBlock - start));
    // Starting half a view to the left puts the position well inside the piece, with characters
    // laid out on both sides of it.
    const Piece piece = PieceOfRow(row, std::max(0, nearCell - pane_.VisibleCols() / 2));
    QTextLayout layout;
    LayOut(layout, piece, false);
    const int local = std::clamp(inBlock - piece.start, 0, piece.end - piece.start);
    const QTextLine line = layout.lineAt(0);
    return int(PieceOrigin(piece).x() + (line.isValid() ? line.cursorToX(local) : 0));
}

int PaneView::PositionAtX(int row, int x) const {
    const int total = pane_.rows_.Total();
    if (total == 0) return 0;
    // Points above the first row or below the last one fall on that row, so a mouse outside the
    // text still gives a position.
    row = std::clamp(row, 0, total - 1);
    const int scrolled = x - TEditor::kMargin + pane_.horizontalScrollBar()->value();
    // This undoes the scrolling and the margin of PieceOrigin: with 8-pixel cells, 100 pixels into
    // the text is cell 12. The cell merely chooses which piece to lay out; the position comes from
    // the layout, which knows the real glyph widths.
    const int cell = std::max(0, scrolled / pane_.look_.cellWidth);
    const Piece piece = PieceOfRow(row, std::max(0, cell - pane_.VisibleCols() / 2));
    QTextLayout layout;
    LayOut(layout, piece, false);
    const QTextLine line = layout.lineAt(0);
    const int local = line.isValid() ? line.xToCursor(x - PieceOrigin(piece).x()) : 0;
    int inBlock = piece.start + std::clamp(local, 0, piece.end - piece.start);
    // The end of a row that is not its line's last is the next row's start: a row that ends
    // in a space keeps the caret before the space, on this row.
    if (inBlock == piece.rowEnd && piece.rowEnd < piece.length && inBlock > 0 &&
        pane_.doc_->characterAt(piece.position + inBlock - 1) == u' ')
        --inBlock;
    return piece.position + inBlock;
}

int PaneView::HitTest(const QPoint& point) const {
    return PositionAtX(RowAtY(point.y()), point.x());
}

// Painting, XOfPosition and PositionAtX share this one layout, so the caret, the mouse and the
// drawn text agree. Decorate adds the colouring, which the two measuring callers leave out.
void PaneView::LayOut(QTextLayout& layout, const Piece& piece, bool decorate) const {
    layout.setText(pane_.cache_.SliceOf(piece.block, piece.start, piece.end - piece.start));
    layout.setFont(pane_.look_.font);
    QTextOption option;
    // Where rows break has been settled by RowSpan, so the layout must not wrap again; the huge
    // line width below serves the same end.
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(kTabCells * pane_.look_.cellWidth);
    layout.setTextOption(option);
    // The shaped text is kept after endLayout, so drawing and cursor queries do not shape it
    // again.
    layout.setCacheEnabled(true);
    QList<QTextLayout::FormatRange> formats;
    if (decorate && pane_.fountain_)
        formats = PieceFormats(*pane_.fountain_, piece.block, piece.start, piece.end);
    const int caret = pane_.cursor_.position() - piece.position;
    // Composing text is laid in even when only measuring, since it pushes the text after it to the
    // right. This comes before setFormats because LayIn is handed the formats too.
    if (!pane_.preedit_.Empty() && caret >= piece.start && caret <= piece.end)
        pane_.preedit_.LayIn(layout, caret - piece.start, formats);
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        // PaneLook::SetFont measures the row height with leading included, so the line here has to
        // be laid out the same way.
        line.setLeadingIncluded(true);
        line.setLineWidth(1e9);
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
}

// ---- Painting ----

void PaneView::Paint(QPainter& p, const QRect& clip) const {
    const PaneLook& look = pane_.look_;
    // The pane's own colours, whatever the palette or a style sheet says.
    p.fillRect(clip, look.background);
    const int total = pane_.rows_.Total();
    // Without the focus, the selection takes the palette's inactive colours.
    const QPalette::ColorGroup group = pane_.hasFocus() ? QPalette::Active : QPalette::Inactive;
    QTextCharFormat selected;
    selected.setBackground(pane_.palette().brush(group, QPalette::Highlight));
    selected.setForeground(pane_.palette().brush(group, QPalette::HighlightedText));
    p.setPen(look.text);
    for (int row = pane_.FirstVisibleRow(); row < total; ++row) {
        const int y = RowY(row);
        // Rows go downwards, so the first one below the clip ends the loop; rows above it are
        // skipped without being laid out.
        if (y > clip.bottom()) break;
        if (y + look.rowHeight >= clip.top()) PaintRow(p, row, selected);
    }
    if (look.underline && total > 0) {
        // The line takes the last pixel of the caret's row: a 16-pixel row at 32 is underlined at
        // 47.
        const int y = RowY(pane_.DisplayRowOf(pane_.cursor_.position())) + look.rowHeight - 1;
        p.setPen(QPen(Qt::red, 1));
        p.drawLine(0, y, pane_.viewport()->width(), y);
    }
}

void PaneView::PaintRow(QPainter& p, int row, const QTextCharFormat& selected) const {
    const Piece piece = PieceOfRow(row, pane_.FirstVisibleCol());
    QTextLayout layout;
    LayOut(layout, piece, true);
    // The selection, the caret and the drop position are document positions, so the piece's ends
    // are turned into the same terms.
    const int from = piece.position + piece.start; // the piece in the document
    const int to = piece.position + piece.end;
    const PaneCursor& cursor = pane_.cursor_;
    const int selStart = cursor.selectionStart(), selEnd = cursor.selectionEnd();
    QList<QTextLayout::FormatRange> selections;
    // The overlap is counted from the piece's start, as the layout expects: for a piece of 100 to
    // 150 and a selection of 140 to 170 that is start 40, length 10.
    if (std::max(selStart, from) < std::min(selEnd, to))
        selections.append({std::max(selStart, from) - from,
                           std::min(selEnd, to) - std::max(selStart, from), selected});
    const QPointF origin = PieceOrigin(piece);
    layout.draw(&p, origin, selections);
    const QTextLine line = layout.lineAt(0);
    if (!line.isValid()) return;
    // A selection that runs over the line's break shows it as a cell.
    const bool lineEnd = piece.end == piece.length && piece.end == piece.rowEnd;
    // The break stands at to, so it is selected when the selection begins at or before to and ends
    // after it. That holds for an empty line too, which would otherwise show nothing selected.
    if (lineEnd && selStart <= to && selEnd > to)
        p.fillRect(QRectF(origin.x() + line.naturalTextWidth(), origin.y(), pane_.look_.cellWidth,
                          pane_.look_.rowHeight),
                   selected.background());
    const auto onRow = [&](int position) {
        // At a wrap, one position is both the end of a row and the start of the next. DisplayRowOf
        // settles which row owns it, so the caret is not drawn twice.
        return position >= from && position <= to && pane_.DisplayRowOf(position) == row;
    };
    const int drop = pane_.input_.DropPosition();
    // With no drag over the pane the position is -1, which lies before any piece, so nothing is
    // drawn.
    if (onRow(drop)) layout.drawCursor(&p, origin, drop - from, 1);
    const int caret = cursor.position();
    const Preedit& preedit = pane_.preedit_;
    // The document's caret stays put while text is composed, so the input method's own cursor
    // offset is added to it.
    if (pane_.blink_.Shown() && pane_.hasFocus() && !pane_.readOnly_ && onRow(caret))
        layout.drawCursor(&p, origin, caret - from + (preedit.Empty() ? 0 : preedit.Cursor()), 1);
    PaintMarks(p, piece, layout);
}

void PaneView::PaintMarks(QPainter& p, const Piece& piece, const QTextLayout& layout) const {
    // The last line has no break, so it gets no mark.
    if (!pane_.look_.returnMarks || piece.last) return;
    // A wrapped row that its line continues after, or a long row cut short on the right, does not
    // show the line's end.
    if (piece.end != piece.length || piece.end != piece.rowEnd) return;
    const QPointF origin = PieceOrigin(piece);
    if (layout.lineCount() == 0) return;
    const QRectF mark(origin.x() + layout.lineAt(0).naturalTextWidth() + 1, origin.y(),
                      pane_.look_.cellWidth * 2, pane_.look_.rowHeight);
    // The same painter goes on to the following rows, so its pen and font are restored after the
    // mark.
    p.save();
    p.setPen(kReturnMark);
    p.setFont(pane_.look_.font);
    p.drawText(mark, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("\u21B5"));
    p.restore();
}

void PaneView::PaintGutter(QPainter& p, const QRect& rect) const {
    const PaneLook& look = pane_.look_;
    // The gutter is the number bar plus the left margin; the margin keeps the pane's background
    // and holds the markers.
    const int numbersWidth = pane_.GutterWidth() - look.leftMargin;
    p.fillRect(rect, look.background);
    if (!look.lineNumbers) return;
    p.fillRect(QRect(0, rect.top(), numbersWidth, rect.height()), kBarBack);
    p.setPen(kBarDigits);
    p.setFont(look.font);
    const int lines = pane_.LineCountForNumbers();
    const RowMap& rows = pane_.rows_;
    // The view may begin in the middle of a wrapped line. rowInBlock is then above 0, and when
    // counting by line the first number appears at the next line's first row.
    auto [block, rowInBlock] = rows.BlockAt(pane_.FirstVisibleRow());
    for (int row = pane_.FirstVisibleRow(); row < rows.Total(); ++row) {
        const int y = RowY(row);
        // Blocks from lines on get no number, even when their rows are in view.
        if (y > rect.bottom() || block >= lines) break;
        if (y + look.rowHeight >= rect.top() && (look.byDisplayRow || rowInBlock == 0)) {
            // A line's marker shows only with numbers counted by line.
            PaintNumber(p, y, look.byDisplayRow ? row + 1 : block + 1,
                        look.byDisplayRow ? -1 : pane_.SymbolAt(block), numbersWidth);
        }
        // Block and row are stepped along together, which saves looking up each row in the map.
        if (++rowInBlock >= rows.RowsOf(block)) {
            ++block;
            rowInBlock = 0;
        }
    }
}

void PaneView::PaintNumber(QPainter& p, int y, int number, int symbol, int numbersWidth) const {
    const PaneLook& look = pane_.look_;
    // Shorter numbers are padded to five digits, so 42 shows as 00042; a longer one such as 123456
    // is shown in full.
    p.drawText(0, y, numbersWidth - 3, look.rowHeight, Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("%1").arg(number, kLineNumberDigits, 10, QLatin1Char('0')));
    // The line's marker stands in the margin right of the number.
    const std::vector<MarkerSymbol>& symbols = pane_.symbols_;
    // A symbol of -1 means no marker, and an index beyond the pane's symbols draws nothing.
    if (symbol >= 0 && std::size_t(symbol) < symbols.size())
        PaintMarker(p, QRectF(numbersWidth + 1, y, look.leftMargin - 3, look.rowHeight),
                    symbols[std::size_t(symbol)]);
}

} // namespace qm::gui
