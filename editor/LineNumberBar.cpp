// LineNumberBar: the strip left of a pane's text with its line numbers and left margin.
#include "editor/LineNumberBar.h"

#include "editor/TEditor.h"

namespace qm::gui {

LineNumberBar::LineNumberBar(TEditor* pane) : QWidget(pane), pane_(pane) {}

QSize LineNumberBar::sizeHint() const {
    return {pane_->GutterWidth(), 0};
}

void LineNumberBar::paintEvent(QPaintEvent* e) {
    pane_->PaintGutter(e);
}

} // namespace qm::gui
