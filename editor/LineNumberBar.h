// LineNumberBar: the strip left of a pane's text with its line numbers and left margin.
#pragma once

#include <QWidget>

namespace qm::gui {

class TEditor;

class LineNumberBar : public QWidget {
public:
    explicit LineNumberBar(TEditor* pane);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TEditor* pane_;
};

} // namespace qm::gui
