// PaneLook: how a pane shows its text: font and cell size, colours, gutter and marks.
#include "editor/PaneLook.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QTextLayout>
#include <QtMath>

namespace qm::gui {

PaneLook::PaneLook()
    : background(QGuiApplication::palette().base().color()),
      text(QGuiApplication::palette().text().color()) {}

void PaneLook::SetFont(const QFont& f) {
    font = f;
    cellWidth = qMax(1, QFontMetrics(f).horizontalAdvance(QLatin1Char('0')));
    QTextLayout sample(QStringLiteral("M\u3042"), f);
    sample.beginLayout();
    QTextLine line = sample.createLine();
    line.setLeadingIncluded(true);
    sample.endLayout();
    rowHeight = qMax(1, qCeil(line.height()));
}

} // namespace qm::gui
