// MarkerSymbol: the look of a line marker in a pane's gutter, and its drawing.
#include "editor/MarkerSymbol.h"

#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <algorithm>

namespace qm::gui {

// Scales a symbol to the shorter side of its box and draws it about the centre, filled shapes with
// the brush alone and stroked ones with the pen alone, leaving the painter's state as it was.
void PaintMarker(QPainter& p, const QRectF& box, const MarkerSymbol& symbol) {
    // A 16 by 12 box gives side 10 and r 5, one unit free above and below; the floor of 4 can
    // overrun a tiny box.
    const double side = std::max(4.0, std::min(box.width(), box.height()) - 2);
    const QPointF m = box.center();
    const double r = side / 2;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(symbol.colour);
    switch (symbol.shape) {
    case MarkerShape::Dot: p.drawEllipse(m, r * 0.55, r * 0.55); break;
    case MarkerShape::Triangle:
        p.drawPolygon(QPolygonF{{m.x(), m.y() - r * 0.8},
                                {m.x() + r * 0.85, m.y() + r * 0.7},
                                {m.x() - r * 0.85, m.y() + r * 0.7}});
        break;
    case MarkerShape::Diamond:
        p.drawPolygon(QPolygonF{
            {m.x(), m.y() - r}, {m.x() + r, m.y()}, {m.x(), m.y() + r}, {m.x() - r, m.y()}});
        break;
    case MarkerShape::Check:
    case MarkerShape::Square: {
        // Half the stroke falls outside the path: at r 5 the pen is 1.75 wide, so the square
        // reaches 3.875 from the centre.
        QPen pen(symbol.colour, std::max(1.5, r * 0.35));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        // Without this the brush set above would fill the square.
        p.setBrush(Qt::NoBrush);
        if (symbol.shape == MarkerShape::Check)
            p.drawPolyline(QPolygonF{{m.x() - r * 0.8, m.y()},
                                     {m.x() - r * 0.25, m.y() + r * 0.6},
                                     {m.x() + r * 0.85, m.y() - r * 0.7}});
        else
            p.drawRect(QRectF(m.x() - r * 0.6, m.y() - r * 0.6, r * 1.2, r * 1.2));
        break;
    }
    }
    p.restore();
}

} // namespace qm::gui
