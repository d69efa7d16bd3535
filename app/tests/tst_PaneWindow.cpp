// Tests of the window around the sentence panes: the two panes scrolling together, the note of
// Recycle on the lines left out, and the width the window's controls need.
#include "TempSettingsHome.h"
#include "WindowTestBase.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <memory>

using namespace qm::gui;

// The windows of these tests keep their settings in a folder of their own.
static qm::gui::test::TempSettingsHome settingsHome;

namespace {

QString Numbered(int n) {
    QStringList lines;
    for (int i = 1; i <= n; ++i) lines << QStringLiteral("sentence number %1 of the pane").arg(i);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace

class TestPaneWindow : public qm::gui::test::WindowTestBase {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void panesShowTheSameRows_data();
    void panesShowTheSameRows();
    void recycleTellsWhatWasLeftOut_data();
    void recycleTellsWhatWasLeftOut();
    void windowKeepsTheWidthItsControlsNeed();
};

void TestPaneWindow::init() {
    OpenWindow();
}

void TestPaneWindow::cleanup() {
    CloseWindow();
}

void TestPaneWindow::panesShowTheSameRows_data() {
    QTest::addColumn<int>("pane");       // the sentence pane acted on, 1 or 2
    QTest::addColumn<QString>("action"); // down: the caret walks down 40 lines; page: Page Down
                                         // twice; bar: its scroll bar is dragged to 40; wheel
    QTest::addColumn<int>("linesB");     // pane A holds 100 lines
    QTest::addColumn<bool>("sync");      // "Synclonize"
    QTest::addColumn<int>("other"); // the other pane's first row; -1 the acting pane's, -2 its last
    // the caret leaves the view at the bottom, or pages down: the partner scrolls row for row
    QTest::newRow("caret walks down A") << 1 << QStringLiteral("down") << 100 << true << -1;
    QTest::newRow("page down in B") << 2 << QStringLiteral("page") << 100 << true << -1;
    // scrolling without moving the caret takes the other pane along too
    QTest::newRow("scroll bar of A") << 1 << QStringLiteral("bar") << 100 << true << -1;
    QTest::newRow("wheel over B") << 2 << QStringLiteral("wheel") << 100 << true << -1;
    // a shorter pane goes as far as it can and keeps the other where it was taken
    QTest::newRow("B shorter") << 1 << QStringLiteral("bar") << 30 << true << -2;
    // unchecked, each pane scrolls alone
    QTest::newRow("unchecked") << 1 << QStringLiteral("bar") << 100 << false << 0;
}

void TestPaneWindow::panesShowTheSameRows() {
    QFETCH(int, pane);
    QFETCH(QString, action);
    QFETCH(int, linesB);
    QFETCH(bool, sync);
    QFETCH(int, other);
    Find<QCheckBox>(QStringLiteral("CBSync"))->setChecked(sync);
    E(1)->SetWholeText(Numbered(100));
    E(2)->SetWholeText(Numbered(linesB));
    TEditor* acting = E(pane);
    TEditor* partner = E(3 - pane);
    acting->setFocus();
    QVERIFY(acting->hasFocus());
    QVERIFY(acting->VisibleRows() > 4 && acting->VisibleRows() < 30);
    if (action == QLatin1String("down")) {
        for (int i = 0; i < 40; ++i) QTest::keyClick(acting, Qt::Key_Down);
    } else if (action == QLatin1String("page")) {
        QTest::keyClick(acting, Qt::Key_PageDown);
        QTest::keyClick(acting, Qt::Key_PageDown);
    } else if (action == QLatin1String("bar")) {
        acting->verticalScrollBar()->setValue(40);
    } else {
        const QPoint at = acting->viewport()->rect().center();
        QWheelEvent wheel(at, acting->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(acting->viewport(), &wheel);
    }
    const int first = acting->FirstVisibleRow();
    QVERIFY(first > 0);
    if (other == -1) other = first;
    if (other == -2) other = partner->verticalScrollBar()->maximum();
    QCOMPARE(partner->FirstVisibleRow(), other);
    if (action == QLatin1String("bar")) QCOMPARE(first, 40); // not pulled back by the partner
    // With the option, the caret rows stand side by side.
    if (sync && linesB == 100) QCOMPARE(partner->Row(), acting->Row());
}

void TestPaneWindow::recycleTellsWhatWasLeftOut_data() {
    QTest::addColumn<QString>("a"); // sentence pane A
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("format"); // the radio button of RGFormat
    QTest::addColumn<QString>("note");   // the status bar after Recycle
    // the longer side's lines beyond the other's last are told
    QTest::newRow("A longer") << "a1\na2\na3\na4\na5\n"
                              << "b1\nb2\nb3\n"
                              << "Vertical (ex. PDIC)"
                              << "Recycle: 3 pairs; 2 lines of A had no partner and were left out";
    QTest::newRow("B longer by one")
        << "a1\n"
        << "b1\nb2\n"
        << "Horizontal"
        << "Recycle: 1 pair; 1 line of B had no partner and was left out";
    // sides that pair up evenly
    QTest::newRow("even") << "a1\na2\n"
                          << "b1\nb2\n"
                          << "Vertical (ex. PDIC)"
                          << "Recycle: 2 pairs";
    // TMX pairs the lines that are no marker line: a marker of A alone leaves nothing out
    QTest::newRow("TMX, marker of A") << "= Par(1)==============\na1\na2\n"
                                      << "b1\nb2\n"
                                      << "TMX"
                                      << "Recycle: 2 pairs";
    // a control character TMX cannot hold is left out of the document and counted
    QTest::newRow("TMX, control character") << "a\x01"
                                               "1\n"
                                            << "b1\n"
                                            << "TMX"
                                            << "Recycle: 1 pair; 1 control character cannot stand "
                                               "in TMX and was left out";
    // while the vertical form pairs it like any other line
    QTest::newRow("vertical, marker of A")
        << "= Par(1)==============\na1\na2\n"
        << "b1\nb2\n"
        << "Vertical (ex. PDIC)"
        << "Recycle: 2 pairs; 1 line of A had no partner and was left out";
}

void TestPaneWindow::recycleTellsWhatWasLeftOut() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, format);
    QFETCH(QString, note);
    E(1)->SetWholeText(a);
    E(2)->SetWholeText(b);
    window->findChild<QAction*>(QStringLiteral("OpenCombine"))->trigger();
    for (QRadioButton* button : window->findChildren<QRadioButton*>())
        if (button->text() == format) button->click();
    window->findChild<QAction*>(QStringLiteral("ExeRecycle"))->trigger();
    QCOMPARE(window->statusBar()->currentMessage(), note);
}

void TestPaneWindow::windowKeepsTheWidthItsControlsNeed() {
    // A window system without a window manager takes any width it is given (420 pixels here):
    // the window goes back to the width its controls need.
    const int least = window->minimumWidth();
    QVERIFY(least > 420);
    window->windowHandle()->resize(420, window->height());
    QTRY_COMPARE(window->width(), least);
    // There the captions over the panes stand apart, and on both pages every button shows
    // its whole caption.
    auto* tabs = Find<QTabWidget>(QStringLiteral("PageControl1"));
    for (int page = 0; page < 2; ++page) {
        tabs->setCurrentIndex(page);
        QApplication::processEvents();
        const QWidget* shown = tabs->currentWidget();
        for (const QPushButton* button : shown->findChildren<QPushButton*>()) {
            if (!button->isVisible()) continue;
            QVERIFY2(button->width() >= button->minimumSizeHint().width(),
                     qPrintable(button->objectName()));
            const QRect place(button->mapTo(shown, QPoint()), button->size());
            QVERIFY2(shown->rect().contains(place), qPrintable(button->objectName()));
        }
    }
    const QRect label3 = Find<QLabel>(QStringLiteral("Label3"))->geometry();
    const QRect label4 = Find<QLabel>(QStringLiteral("Label4"))->geometry();
    QVERIFY(label3.right() < label4.left());
    QVERIFY(label4.right() < Find<QWidget>(QStringLiteral("CaptionStrip"))->width());
}

QTEST_MAIN(TestPaneWindow)
#include "tst_PaneWindow.moc"
