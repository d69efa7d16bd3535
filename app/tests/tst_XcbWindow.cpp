// Tests of the window on a real X server (run under xvfb-run with the xcb platform): Qt's own
// file dialog answered as a user answers it, and keys under the desktop's key scheme.
#include "TempSettingsHome.h"
#include "WindowTestBase.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <memory>

using namespace qm::gui;

// The windows of these tests keep their settings in a folder of their own.
static qm::gui::test::TempSettingsHome settingsHome;

class TestXcbWindow : public qm::gui::test::WindowTestBase {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openAfterAltRightGoesToSourcePaneB();
    void ctrlYRedoes_data();
    void ctrlYRedoes();

private:
    QString Write(const QString& name, const QByteArray& bytes) const;
    // Runs Open Source Text and answers Qt's file dialog by typing the path and Return.
    void OpenWithTheDialog(const QString& path);

    std::unique_ptr<QTemporaryDir> dir;
};

void TestXcbWindow::initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server and QT_QPA_PLATFORM=xcb");
    // Qt's own dialogs, whatever the desktop offers.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

void TestXcbWindow::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    window = std::make_unique<TQuillmesh>(); // the real dialogs
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow(); // no window manager does it here
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void TestXcbWindow::cleanup() {
    CloseWindow();
    dir.reset();
}

QString TestXcbWindow::Write(const QString& name, const QByteArray& bytes) const {
    const QString path = dir->filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    return path;
}

void TestXcbWindow::OpenWithTheDialog(const QString& path) {
    bool answered = false;
    QTimer answer;
    answer.setInterval(50);
    connect(&answer, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (answered || !dialog || !dialog->isActiveWindow()) return;
        answered = true;
        // The file name box has the focus when the dialog opens.
        QWidget* box = QApplication::focusWidget();
        QTest::keyClicks(box, path);
        QTest::keyClick(box, Qt::Key_Return);
    });
    answer.start();
    window->findChild<QAction*>(QStringLiteral("FileOpen"))->trigger();
    QVERIFY(answered);
}

void TestXcbWindow::openAfterAltRightGoesToSourcePaneB() {
    QTest::mouseClick(E(3)->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(int(window->ActivePane()), 1);
    OpenWithTheDialog(Write(QStringLiteral("english.txt"), "English text.\r\n"));
    QCOMPARE(E(3)->WholeText(), QStringLiteral("English text.\n"));
    // With no window manager, the window is active again only because the dialog hands the
    // activation back; its shortcuts work again.
    QTRY_VERIFY(window->isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), E(3));
    // Alt+Right as the X server hands it to the window: to the window's focus object.
    QTest::keyClick(window->windowHandle(), Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(window->focusWidget(), E(4));
    OpenWithTheDialog(Write(QStringLiteral("japanese.txt"), "\xe6\x97\xa5\xe6\x9c\xac\r\n"));
    QCOMPARE(E(3)->WholeText(), QStringLiteral("English text.\n"));
    QCOMPARE(E(4)->WholeText(), QStringLiteral("日本\n"));
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("Opened japanese.txt into source B: UTF, CRLF"));
}

void TestXcbWindow::ctrlYRedoes_data() {
    QTest::addColumn<QString>("where");
    QTest::newRow("sentence pane") << QStringLiteral("Editor1");
    QTest::newRow("delimiter box") << QStringLiteral("Edit1");
    QTest::newRow("language box") << QStringLiteral("CBSourceA"); // an editable combo box
}

void TestXcbWindow::ctrlYRedoes() {
    QFETCH(QString, where);
    QWidget* target = where == QLatin1String("Editor1") ? E(1) : window->findChild<QWidget*>(where);
    auto* combo = qobject_cast<QComboBox*>(target);
    if (combo) { // on the Combine page, shown with the TMX format
        window->findChild<QAction*>(QStringLiteral("OpenCombine"))->trigger();
        window->findChild<QRadioButton*>(QStringLiteral("RGFormat2"))->click();
    }
    auto text = [&] {
        if (combo) return combo->currentText();
        if (auto* box = qobject_cast<QLineEdit*>(target)) return box->text();
        return E(1)->WholeText();
    };
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    const QString before = text();
    QTest::keyClicks(target, QStringLiteral("q"));
    const QString typed = text();
    QVERIFY(typed != before);
    QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(text(), before);
    QTest::keyClick(target, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(text(), typed);
}

QTEST_MAIN(TestXcbWindow)
#include "tst_XcbWindow.moc"
