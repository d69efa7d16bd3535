// MarkerSymbol: the look of a line marker in a pane's gutter, and its drawing.
#pragma once

#include <QColor>
#include <cstdint>

class QPainter;
class QRectF;

namespace qm::gui {

// Shapes that tell markers apart without their colour: a small round dot, a triangle, a large
// diamond, a check mark and a hollow square, the last two drawn as strokes.
enum class MarkerShape : std::uint8_t { Dot, Triangle, Diamond, Check, Square };

struct MarkerSymbol {
    MarkerShape shape = MarkerShape::Dot;
    QColor colour;
};

// Draws the symbol centred in box, antialiased.
void PaintMarker(QPainter& p, const QRectF& box, const MarkerSymbol& symbol);

} // namespace qm::gui
