// MarkerSymbol: the look of a line marker in a pane's gutter, and its drawing.
#pragma once

#include <QColor>
#include <cstdint>

class QPainter;
class QRectF;

namespace qm::gui {

// Three shapes, so that the colour is not the only cue: a small round dot, a triangle and a
// large diamond.
enum class MarkerShape : std::uint8_t { Dot, Triangle, Diamond };

struct MarkerSymbol {
    MarkerShape shape = MarkerShape::Dot;
    QColor colour;
};

// Draws the symbol centred in box, antialiased.
void PaintMarker(QPainter& p, const QRectF& box, const MarkerSymbol& symbol);

} // namespace qm::gui
