// Tests of the Help menu: the About box, its memory figures and links, the mail to friends,
// the manual, the window's start options and the tool bar's pictures.
#include "HelpLinks.h"
#include "StartOptions.h"
#include "TAboutBox.h"
#include "THelpCommands.h"
#include "TempSettingsHome.h"
#include "UrlOpener.h"
#include "WindowTestBase.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>
#include <memory>

using namespace qm::gui;

// Windows made here keep their settings in a temporary folder.
static qm::gui::test::TempSettingsHome settingsHome;

Q_DECLARE_METATYPE(qm::gui::StartRequest)

namespace {

constexpr std::uint64_t KB = 1024;

MemoryStatus Status(std::uint64_t total, std::uint64_t available, std::uint64_t paging) {
    return {total, available, paging};
}

QColor TextColour(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

} // namespace

class TestHelp : public qm::gui::test::WindowTestBase {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void aboutCaptions_data();
    void aboutCaptions();
    void memoryFigures_data();
    void memoryFigures();
    void memoryFiguresTakenOnceAtStart();
    void meminfo_data();
    void meminfo();
    void aboutIsNonModalAndComesToFront();
    void links_data();
    void links();
    void linkHover();
    void tellFriendsMail();
    void homePage();
    void helpOpensTheManual_data();
    void helpOpensTheManual();
    void failedOpeningIsReported();
    void startOptions_data();
    void startOptions();
    void toolBarPicturesFromTheIconTheme();

private:
    TAboutBox* Box() const { return window->Help()->AboutBox(); }
    QLabel* BoxLabel(const char* name) const {
        return Box()->findChild<QLabel*>(QString::fromLatin1(name));
    }

    RecordingUrlOpener opener;
};

void TestHelp::init() {
    QLocale::setDefault(QLocale::c());
    OpenWindow([this](TQuillmesh& w) {
        opener = RecordingUrlOpener();
        w.Help()->SetUrlOpener(&opener);
    });
}

void TestHelp::cleanup() {
    CloseWindow();
}

void TestHelp::aboutCaptions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // The product name and the version of the project.
    QTest::newRow("ProductName") << "ProductName"
                                 << "Quillmesh";
    QTest::newRow("Version") << "Version"
                             << "Ver. 1.0";
    // The two links show the addresses themselves.
    QTest::newRow("Label11") << "Label11" << QString::fromLatin1(AuthorMailAddress);
    QTest::newRow("Label10") << "Label10" << QString::fromLatin1(AuthorPageAddress);
    QTest::newRow("Label2") << "Label2"
                            << "(Japanese/English)";
    QTest::newRow("Label1") << "Label1"
                            << "Author's Homepage";
    // The captions of the three memory rows.
    QTest::newRow("Label7") << "Label7"
                            << "Physical memory";
    QTest::newRow("Label9") << "Label9"
                            << "Unoccupied memory";
    QTest::newRow("Label13") << "Label13"
                             << "Unoccupied paging memory";
}

void TestHelp::aboutCaptions() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    const QLabel* label = Box()->findChild<QLabel*>(name);
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    QCOMPARE(Box()->windowTitle(), QStringLiteral("バージョン情報"));
    QCOMPARE(Box()->size(), QSize(453, 284));
    const auto* ok = Box()->findChild<QPushButton*>(QStringLiteral("OKButton"));
    QVERIFY(ok && ok->isDefault());
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    // The program's icon, built into the program, stands beside the name.
    QVERIFY(!Box()->findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().isNull());
}

void TestHelp::memoryFigures_data() {
    QTest::addColumn<MemoryStatus>("status");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("physical");
    QTest::addColumn<QString>("unoccupied");
    QTest::addColumn<QString>("paging");
    const QLocale c = QLocale::c();
    // The example of a machine with half its memory free.
    QTest::newRow("half free") << Status(522880 * KB, 261880 * KB, 1048576 * KB) << c
                               << "522,880 KB"
                               << "261,880 KB (261,000 KB used)"
                               << "1,048,576 KB";
    // Free equal to total: nothing used.
    QTest::newRow("all free") << Status(4096 * KB, 4096 * KB, 0) << c << "4,096 KB"
                              << "4,096 KB (0 KB used)"
                              << "0 KB";
    // Bytes below a whole kilobyte are dropped.
    QTest::newRow("remainders dropped") << Status(2047, 1023, 1025) << c << "1 KB"
                                        << "0 KB (1 KB used)"
                                        << "1 KB";
    // Beyond 32-bit byte counts: 64 GiB.
    QTest::newRow("64 GiB") << Status(64ULL << 30, 16ULL << 30, 8ULL << 30) << c << "67,108,864 KB"
                            << "16,777,216 KB (50,331,648 KB used)"
                            << "8,388,608 KB";
    // The locale's own separator.
    QTest::newRow("German separator") << Status(522880 * KB, 261880 * KB, 0)
                                      << QLocale(QLocale::German, QLocale::Germany) << "522.880 KB"
                                      << "261.880 KB (261.000 KB used)"
                                      << "0 KB";
    // More free than total (a system that counts otherwise) shows 0 used, not a wrapped number.
    QTest::newRow("free above total") << Status(1000 * KB, 1200 * KB, 0) << c << "1,000 KB"
                                      << "1,200 KB (0 KB used)"
                                      << "0 KB";
}

void TestHelp::memoryFigures() {
    QFETCH(MemoryStatus, status);
    QFETCH(QLocale, locale);
    QFETCH(QString, physical);
    QFETCH(QString, unoccupied);
    QFETCH(QString, paging);
    QLocale::setDefault(locale);
    TAboutBox box([status] { return status; }, nullptr);
    QCOMPARE(box.findChild<QLabel*>(QStringLiteral("Label14"))->text(), physical);
    QCOMPARE(box.findChild<QLabel*>(QStringLiteral("Label15"))->text(), unoccupied);
    QCOMPARE(box.findChild<QLabel*>(QStringLiteral("Label16"))->text(), paging);
}

void TestHelp::memoryFiguresTakenOnceAtStart() {
    int asked = 0;
    std::uint64_t free = 100 * KB;
    TAboutBox box(
        [&] {
            ++asked;
            return Status(1000 * KB, free, 0);
        },
        nullptr);
    free = 900 * KB; // the machine changes after start
    box.ShowAbout();
    box.OKButtonClick();
    box.ShowAbout();
    QCOMPARE(asked, 1);
    QCOMPARE(box.findChild<QLabel*>(QStringLiteral("Label15"))->text(),
             QStringLiteral("100 KB (900 KB used)"));
}

void TestHelp::meminfo_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qulonglong>("total");
    QTest::addColumn<qulonglong>("available");
    QTest::addColumn<qulonglong>("paging");
    // The fields among the others, in kB.
    QTest::newRow("usual") << QByteArray(
                                  "MemTotal:       16314232 kB\nMemFree:          812340 kB\n"
                                  "MemAvailable:    9102336 kB\nSwapTotal:       2097148 kB\n"
                                  "SwapFree:        2097000 kB\n")
                           << 16314232ULL * KB << 9102336ULL * KB << 2097000ULL * KB;
    // No swap and no line break at the end.
    QTest::newRow("no swap") << QByteArray(
                                    "MemTotal: 2048 kB\nMemAvailable: 1024 kB\nSwapFree: 0 kB")
                             << 2048ULL * KB << 1024ULL * KB << 0ULL;
    // A field whose name begins like another's is not taken for it.
    QTest::newRow("prefix names") << QByteArray("MemTotalX: 5 kB\nMemTotal: 7 kB\n") << 7ULL * KB
                                  << 0ULL << 0ULL;
    // Missing or garbled figures count 0.
    QTest::newRow("garbled") << QByteArray("MemTotal: lots\nMemAvailable:\n") << 0ULL << 0ULL
                             << 0ULL;
    // A figure too large for bytes in 64 bits counts 0.
    QTest::newRow("overflow") << QByteArray("MemTotal: 99999999999999999999 kB\n") << 0ULL << 0ULL
                              << 0ULL;
}

void TestHelp::meminfo() {
    QFETCH(QByteArray, text);
    QFETCH(qulonglong, total);
    QFETCH(qulonglong, available);
    QFETCH(qulonglong, paging);
    const MemoryStatus status = ParseMeminfo(std::string_view(text.constData(), text.size()));
    QCOMPARE(qulonglong(status.totalPhysical), total);
    QCOMPARE(qulonglong(status.availablePhysical), available);
    QCOMPARE(qulonglong(status.availablePaging), paging);
}

void TestHelp::aboutIsNonModalAndComesToFront() {
    QVERIFY(!Box()->isVisible());
    Act("About")->trigger();
    QVERIFY(Box()->isVisible());
    QVERIFY(!Box()->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // The main window stays usable meanwhile.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    Act("OpenCombine")->trigger();
    QCOMPARE(Act("ExeRecycle")->isEnabled(), true);
    // Shown again while open: the same box comes to the front.
    Act("About")->trigger();
    QVERIFY(QTest::qWaitForWindowActive(Box()));
    QCOMPARE(window->findChildren<TAboutBox*>().size(), 1);
    // OK only hides it.
    QTest::mouseClick(Box()->findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
    QVERIFY(!Box()->isVisible());
    Act("About")->trigger();
    QVERIFY(Box()->isVisible());
}

void TestHelp::links_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("address");
    // The mail link opens its text with "MailTo:" in front.
    QTest::newRow("mail") << "Label11"
                          << "mailto" << QString::fromLatin1(AuthorMailAddress);
    // The page link opens its text unchanged.
    QTest::newRow("page") << "Label10"
                          << "" << QString::fromLatin1(AuthorPageAddress);
}

void TestHelp::links() {
    QFETCH(QString, name);
    QFETCH(QString, scheme);
    QFETCH(QString, address);
    Box()->ShowAbout();
    QLabel* link = Box()->findChild<QLabel*>(name);
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(opener.opened.size(), 1);
    const QUrl url = opener.opened.front();
    if (scheme.isEmpty())
        QCOMPARE(url.toString(), address);
    else {
        QCOMPARE(url.scheme().toLower(), scheme);
        QCOMPARE(url.path(), address);
    }
    // After the click the cursor over the link is the arrow.
    QCOMPARE(link->cursor().shape(), Qt::ArrowCursor);
}

void TestHelp::linkHover() {
    Box()->ShowAbout();
    for (const char* name : {"Label10", "Label11"}) {
        QLabel* link = BoxLabel(name);
        QCOMPARE(TextColour(link), QColor(Qt::blue));
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(link, &enter);
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(TextColour(link), QColor(0, 255, 255)); // aqua
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
        QCOMPARE(link->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(TextColour(link), QColor(Qt::blue));
    }
}

void TestHelp::tellFriendsMail() {
    Act("TellFriends")->trigger();
    QCOMPARE(opener.opened.size(), 1);
    const QUrl url = opener.opened.front();
    // Blanks, "/" and the quotation marks are percent-encoded; CR LF ends each line.
    const QString expected = QStringLiteral(
        "mailto:?subject=Quillmesh&body=%22Quillmesh%22%0D%0A"
        "You%20can%20make%20a%20translation%20text%20data%20from%20two%20documents.%0D%0A"
        "Translation%20memory%2FDictionary%20Data%2FLanguage%20Study,%20etc.%0D%0A"
        "Homepage:%20https:%2F%2Fquillmesh.example.org%2F%0D%0A"
        "(You%20can%20download%20the%20latest%20version%20from%20the%20URL)");
    QCOMPARE(TellFriendsMailAddress(), expected);
    QCOMPARE(url.toString(QUrl::FullyEncoded), expected);
    // The mail program reads five lines with no break after the last.
    const QUrlQuery query(url);
    QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
             QStringLiteral("Quillmesh"));
    QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
             QStringLiteral("\"Quillmesh\"\r\n"
                            "You can make a translation text data from two documents.\r\n"
                            "Translation memory/Dictionary Data/Language Study, etc.\r\n"
                            "Homepage: https://quillmesh.example.org/\r\n"
                            "(You can download the latest version from the URL)"));
}

void TestHelp::homePage() {
    Act("GotoHomePage")->trigger();
    QCOMPARE(opener.opened, QList<QUrl>{QUrl(QString::fromLatin1(HomePageAddress))});
    // The hourglass is gone again.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestHelp::helpOpensTheManual_data() {
    QTest::addColumn<QStringList>("present"); // which of the places "beside", "installed" hold it
    QTest::addColumn<QString>("opened");      // the place opened; empty: the error box
    // Beside the program wins over the installed one.
    QTest::newRow("both") << QStringList{"beside", "installed"} << "beside";
    // Only installed.
    QTest::newRow("installed only") << QStringList{"installed"} << "installed";
    // None: an error box names both places and nothing is opened.
    QTest::newRow("none") << QStringList{} << "";
}

void TestHelp::helpOpensTheManual() {
    QFETCH(QStringList, present);
    QFETCH(QString, opened);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList places;
    for (const char* place : {"beside", "installed"}) {
        const QString folder = dir.filePath(QString::fromLatin1(place));
        QVERIFY(QDir().mkpath(folder));
        places << folder + QStringLiteral("/Manual.pdf");
        if (present.contains(QString::fromLatin1(place))) {
            QFile file(places.back());
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
    window->Help()->SetManualPlaces(places);
    Act("HelpOpen")->trigger();
    if (opened.isEmpty()) {
        QVERIFY(opener.opened.isEmpty());
        QCOMPARE(dialogs->errors.size(), 1);
        QVERIFY(dialogs->errors.front().contains(QStringLiteral("Manual.pdf was not found")));
        for (const QString& place : places) QVERIFY(dialogs->errors.front().contains(place));
        return;
    }
    QCOMPARE(dialogs->errors, QStringList());
    QCOMPARE(opener.opened, QList<QUrl>{QUrl::fromLocalFile(dir.filePath(opened) +
                                                            QStringLiteral("/Manual.pdf"))});
}

void TestHelp::failedOpeningIsReported() {
    opener.result = false;
    Act("GotoHomePage")->trigger();
    QCOMPARE(dialogs->errors, QStringList{QStringLiteral("No program could open ") +
                                          QString::fromLatin1(HomePageAddress)});
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestHelp::startOptions_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<StartRequest>("request");
    // Files alone open the window.
    QTest::newRow("files") << QStringList{"a.txt", "b.txt"} << StartRequest::Window;
    QTest::newRow("nothing") << QStringList{} << StartRequest::Window;
    QTest::newRow("--help") << QStringList{"--help"} << StartRequest::Help;
    QTest::newRow("-h after a file") << QStringList{"a.txt", "-h"} << StartRequest::Help;
    QTest::newRow("--version") << QStringList{"--version"} << StartRequest::Version;
    // The first of them counts.
    QTest::newRow("version first") << QStringList{"--version", "--help"} << StartRequest::Version;
    // After "--" they are file names.
    QTest::newRow("after --") << QStringList{"--", "--help"} << StartRequest::Window;
    // Qt's own options are left to Qt.
    QTest::newRow("Qt option") << QStringList{"-platform", "offscreen"} << StartRequest::Window;
}

void TestHelp::startOptions() {
    QFETCH(QStringList, args);
    QFETCH(StartRequest, request);
    std::vector<std::string> list;
    for (const QString& a : args) list.push_back(a.toStdString());
    QCOMPARE(ReadStartRequest(list), request);
}

void TestHelp::toolBarPicturesFromTheIconTheme() {
    if (!QDir(QStringLiteral("/usr/share/icons/Adwaita")).exists())
        QSKIP("the Adwaita icon theme is not installed");
    for (const char* name : {"FileOpen", "MnuCut", "MnuCopy", "MnuPaste", "MnuUndo", "OpenAnalyze",
                             "OpenCombine", "ExeDivide", "ExeRecycle", "HelpOpen", "GotoHomePage"})
        QVERIFY2(!Act(name)->icon().name().isEmpty(), name);
    for (const char* name : {"SpeedButton1", "SpeedButton2"})
        QCOMPARE(window->findChild<QToolButton*>(QString::fromLatin1(name))->icon().name(),
                 QStringLiteral("edit-paste"));
}

QTEST_MAIN(TestHelp)
#include "tst_Help.moc"
