// Ruler: the column scale above the result pane, following its horizontal scrolling.
#pragma once

#include <QWidget>

namespace qm::gui {

class TEditor;

class Ruler : public QWidget {
public:
    explicit Ruler(TEditor* pane);
    int Height() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TEditor* pane_;
};

} // namespace qm::gui
