// TAboutBox: the About box with the product name, version, the author's links and memory figures.
#pragma once

#include "MemoryStatus.h"

#include <QDialog>
#include <QLocale>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QUrl;

namespace qm::gui {

// The three memory rows as the About box shows them: kilobytes grouped by threes with the
// locale's separator, "<free> KB (<used> KB used)" for the physical memory available.  A free
// figure above the total (a system that counts differently) shows 0 used.
struct MemoryFigures {
    QString physical;
    QString unoccupied;
    QString paging;
};
MemoryFigures FormatMemoryFigures(const MemoryStatus& status, const QLocale& locale = QLocale());

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    // Opens what a link names: the page, or the mail address with "MailTo:" in front.
    using LinkOpener = std::function<void(const QUrl&)>;

    // Builds the box and takes the memory figures from memory, once: the box shows the machine
    // as it was when it was created.  The box is not shown.
    TAboutBox(MemorySource memory, LinkOpener openLink, QWidget* parent = nullptr);

    // Shows the box without blocking its parent, or brings it to the front when it is open.
    void ShowAbout();

    // Handlers, named after control and event.
    void FormCreate();
    void ShowMemoryStatus();
    void Label10Click(QLabel* link);
    void Label10MouseEnter() { LinkEntered(label10_); }
    void Label10MouseLeave() { LinkLeft(label10_); }
    void Label11MouseEnter() { LinkEntered(label11_); }
    void Label11MouseLeave() { LinkLeft(label11_); }
    void OKButtonClick();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, const QFont& font,
                     QRect place);
    void BuildCaptions(QFrame* bevel);
    void BuildMemoryRows(QFrame* bevel);
    void LinkEntered(QLabel* link);
    void LinkLeft(QLabel* link);

    MemorySource memory_;
    LinkOpener openLink_;
    QLabel* label10_ = nullptr;
    QLabel* label11_ = nullptr;
    QLabel* label14_ = nullptr;
    QLabel* label15_ = nullptr;
    QLabel* label16_ = nullptr;
    QPushButton* okButton_ = nullptr;
    bool centred_ = false;
};

} // namespace qm::gui
