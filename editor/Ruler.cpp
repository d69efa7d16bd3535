// Ruler: the column scale above the result pane, following its horizontal scrolling.
#include "editor/Ruler.h"

#include "editor/TEditor.h"

#include <QPainter>
#include <QScrollBar>

namespace qm::gui {

Ruler::Ruler(TEditor* pane) : QWidget(pane), pane_(pane) {}

int Ruler::Height() const {
    return pane_->fontMetrics().height() + 6;
}

void Ruler::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The pane's colours, like its text: no style sheet of the window makes the scale unreadable.
    p.fillRect(rect(), pane_->PaneBackground());
    const int cell = pane_->CellWidth();
    const int gutter = pane_->GutterWidth();
    const int origin = gutter + TEditor::kMargin - pane_->horizontalScrollBar()->value();
    const int bottom = height() - 1;
    p.setPen(pane_->PaneText());
    p.drawLine(gutter, bottom, width(), bottom);
    const int first = qMax(0, (gutter - origin) / qMax(1, cell));
    const int caret = pane_->Col();
    for (int col = first;; ++col) {
        const int x = origin + col * cell;
        if (x > width()) break;
        if (x < gutter) continue;
        if (col == caret) p.fillRect(x, 0, cell, bottom, QColor(255, 255, 160));
        const int tick = col % 10 == 0 ? 7 : (col % 5 == 0 ? 4 : 2);
        p.drawLine(x, bottom - tick, x, bottom);
        if (col % 10 == 0 && col > 0) p.drawText(x + 2, bottom - 3, QString::number(col));
    }
}

} // namespace qm::gui
