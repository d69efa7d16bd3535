// PaneRow: a splitter whose first pane width is set by the window's resize rule.
#pragma once

#include <QResizeEvent>
#include <QSplitter>

namespace qm::gui {

// The first pane keeps the width last given to SetFirstWidth; the second takes the rest.  The
// width is applied again whenever the row's own width changes, so a handle moved by hand
// keeps its place only until the next resize.
class PaneRow : public QSplitter {
public:
    explicit PaneRow(QWidget* parent = nullptr) : QSplitter(Qt::Horizontal, parent) {}

    void SetFirstWidth(int width) {
        firstWidth_ = width;
        Apply();
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QSplitter::resizeEvent(e);
        if (e->oldSize().width() != e->size().width()) Apply();
    }

private:
    void Apply() {
        if (firstWidth_ < 0 || count() < 2) return;
        setSizes({firstWidth_, qMax(0, width() - firstWidth_ - handleWidth())});
    }

    int firstWidth_ = -1;
};

} // namespace qm::gui
