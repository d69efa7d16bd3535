// Tests of the window's whole file road, driven as a user drives it: Open Source Text, DIVIDING,
// Recycle, Delete Markers and Save as Text, compared with quillmesh-cli on the same files; the
// errors of opening and saving; Recycle's options; dropped files and the status bar.
#include "TempSettingsHome.h"
#include "WindowTestBase.h"
#include "cli/Cli.h"
#include "textio/NxFileUnit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <csignal>
#include <memory>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

using namespace qm::gui;

// The windows of these tests keep their settings in a folder of their own.
static qm::gui::test::TempSettingsHome settingsHome;

namespace {

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// An example text (code page 932 lines) encoded as code, as another program would have saved it.
QByteArray ExampleIn(const char* name, int code) {
    qm::TNxFileUnit file;
    qm::LineList lines;
    file.LoadFile(std::string(QM_EXAMPLES_DIR "/") + name, lines);
    const std::string bytes = file.Encode(static_cast<qm::CodeType>(code), lines, qm::ReturnLf);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// 5 March 2024, 14:07:09 UTC, the stamp 20240305T140709Z.
std::chrono::system_clock::time_point FixedTime() {
    return std::chrono::system_clock::time_point(std::chrono::seconds(1709647629));
}

const char* const kCodeActions[] = {nullptr, "Unicode", "UTF", "SJIS", "JIS", "EUC"};
const char* const kCliCodes[] = {nullptr, "unicode", "utf8", "sjis", "jis", "euc"};
const char* const kReturnActions[] = {nullptr, "CRLF", "CR", "LF"};
const char* const kCliReturns[] = {nullptr, "crlf", "cr", "lf"};
const char* const kCliFormats[] = {"vertical", "horizontal", "tmx"};

} // namespace

class TestFileRoad : public qm::gui::test::WindowTestBase {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void wholeRoad_data();
    void wholeRoad();
    void openGoesToThePaneLastUsed_data();
    void openGoesToThePaneLastUsed();
    void openIsOneUndoStep();
    void openFollowsAFocusMoveWhileTheWindowIsInactive();
    void openErrors();
    void saveNames();
    void failedSaveKeepsTheOldFile();
    void recycleReadsTheControls_data();
    void recycleReadsTheControls();
    void recycleKeepsPageCaretAndFocus();
    void deleteMarkers();
    void droppedFileAndStartFiles();
    void statusBarNotes();
    void charactersOutsideShiftJis_data();
    void charactersOutsideShiftJis();

private:
    void Trigger(const char* action) { Act(QString::fromLatin1(action))->trigger(); }
    QString Path(const QString& name) const { return dir->filePath(name); }
    QString Write(const QString& name, const QByteArray& bytes) {
        WriteBytes(Path(name), bytes);
        return Path(name);
    }
    void Open(int focusPane, const QString& path) {
        E(focusPane)->setFocus();
        dialogs->fileNames.push_back(path);
        Trigger("FileOpen");
    }
    void Save(const QString& path) {
        dialogs->fileNames.push_back(path);
        Trigger("SaveAs");
    }
    void SetPane(int n, const QString& lfText) { E(n)->SetWholeText(lfText); }

    std::unique_ptr<QTemporaryDir> dir;
};

void TestFileRoad::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    OpenWindow([](TQuillmesh& w) { w.SetClock(FixedTime); });
}

void TestFileRoad::cleanup() {
    CloseWindow();
    dir.reset();
}

void TestFileRoad::wholeRoad_data() {
    QTest::addColumn<int>("codeA"); // encoding of the English file, as CodeType numbers it
    QTest::addColumn<int>("codeB"); // encoding of the Japanese file
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("bToA");
    QTest::addColumn<bool>("deleteMarkers");
    QTest::addColumn<int>("code"); // Tools > Code
    QTest::addColumn<int>("ret");  // Tools > Return
    QTest::newRow("vertical, Shift_JIS in and out") << 3 << 3 << 0 << false << false << 3 << 1;
    QTest::newRow("vertical without markers, UTF-16 and EUC in, UTF-8 LF out")
        << 1 << 5 << 0 << false << true << 2 << 3;
    QTest::newRow("vertical B -> A, UTF-16 CR LF out") << 2 << 3 << 0 << true << false << 1 << 1;
    QTest::newRow("horizontal B -> A, UTF-8 and JIS in, EUC CR out")
        << 2 << 4 << 1 << true << false << 5 << 2;
    QTest::newRow("horizontal without markers, JIS LF out")
        << 3 << 2 << 1 << false << true << 4 << 3;
    QTest::newRow("TMX, EUC and UTF-16 in, UTF-8 out") << 5 << 1 << 2 << false << false << 2 << 1;
    QTest::newRow("TMX B -> A, Shift_JIS LF out") << 4 << 3 << 2 << true << false << 3 << 3;
    QTest::newRow("TMX, UTF-16 CR out") << 2 << 2 << 2 << false << false << 1 << 2;
}

void TestFileRoad::wholeRoad() {
    QFETCH(int, codeA);
    QFETCH(int, codeB);
    QFETCH(int, format);
    QFETCH(bool, bToA);
    QFETCH(bool, deleteMarkers);
    QFETCH(int, code);
    QFETCH(int, ret);
    const QString a = Write(QStringLiteral("english.txt"), ExampleIn("english.txt", codeA));
    const QString b = Write(QStringLiteral("japanese.txt"), ExampleIn("japanese.txt", codeB));

    Open(3, a); // source pane A had the focus
    Open(1, b); // any other pane: source pane B
    QVERIFY(dialogs->errors.isEmpty() && dialogs->warnings.isEmpty());
    window->ExeDivideExecute();
    window->OpenCombineExecute();
    Find<QRadioButton>(QStringLiteral("RGFormat%1").arg(format))->click();
    Find<QRadioButton>(QStringLiteral("RGOrder%1").arg(bToA ? 1 : 0))->click();
    Trigger("ExeRecycle");
    if (deleteMarkers) Find<QPushButton>(QStringLiteral("BitBtn5"))->click();
    Trigger(kCodeActions[code]);
    Trigger(kReturnActions[ret]);
    const QString saved = Path(QStringLiteral("window.out"));
    Save(saved);
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join('\n')));

    const QString cliOut = Path(QStringLiteral("cli.out"));
    std::vector<std::string> args = {"align",         "--format",         kCliFormats[format],
                                     "--order",       bToA ? "ba" : "ab", "--code",
                                     kCliCodes[code], "--return",         kCliReturns[ret],
                                     "--tmx-date",    "20240305T140709Z"};
    if (deleteMarkers) args.push_back("--delete-markers");
    for (const QString& f : {a, b, cliOut}) args.push_back(f.toStdString());
    std::ostringstream out, err;
    QCOMPARE(qm::RunCli(args, out, err), 0);
    QCOMPARE(ReadBytes(saved), ReadBytes(cliOut));
    QVERIFY(ReadBytes(saved).size() > 100);
}

void TestFileRoad::openGoesToThePaneLastUsed_data() {
    QTest::addColumn<int>("focusPane"); // the editor that had the focus last; 0 none yet
    QTest::addColumn<int>("target");    // the editor that receives the text
    QTest::newRow("nothing focused yet") << 0 << 4;
    QTest::newRow("source pane A") << 3 << 3;
    QTest::newRow("source pane B") << 4 << 4;
    QTest::newRow("sentence pane A") << 1 << 4;
    QTest::newRow("sentence pane B") << 2 << 4;
    QTest::newRow("result pane") << 5 << 4;
}

void TestFileRoad::openGoesToThePaneLastUsed() {
    QFETCH(int, focusPane);
    QFETCH(int, target);
    const QString f = Write(QStringLiteral("t.txt"), "opened\r\ntext\r\n");
    if (focusPane == 5) window->OpenCombineExecute();
    if (focusPane) E(focusPane)->setFocus();
    dialogs->fileNames.push_back(f);
    window->FileOpenExecute();
    QCOMPARE(E(target)->WholeText(), QStringLiteral("opened\ntext\n"));
    const int other = target == 3 ? 4 : 3;
    QCOMPARE(E(other)->WholeText(), QString());
    QCOMPARE(dialogs->fileQuestions.back().filter,
             QStringLiteral("Text Files(*.txt);;All Files(*)"));
    const QChar side = target == 3 ? u'A' : u'B';
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("Opened t.txt into source %1: ASCII, CRLF").arg(side));
}

void TestFileRoad::openIsOneUndoStep() {
    SetPane(3, QStringLiteral("hours of work\n"));
    E(3)->ReplaceSelection(QStringLiteral("more "));
    E(3)->moveCursor(PaneCursor::End);
    Open(3, Write(QStringLiteral("new.txt"), "new text\r\n"));
    QCOMPARE(E(3)->WholeText(), QStringLiteral("new text\n"));
    QCOMPARE(E(3)->Row(), 0); // the new text is read from the top
    Trigger("MnuUndo");       // Ctrl+Z in source pane A
    QCOMPARE(E(3)->WholeText(), QStringLiteral("more hours of work\n"));
    E(3)->redo();
    QCOMPARE(E(3)->WholeText(), QStringLiteral("new text\n"));
}

void TestFileRoad::openFollowsAFocusMoveWhileTheWindowIsInactive() {
    // A window that is not active (after a dialog, with no window manager to hand the focus
    // back) still gets the keys: Alt+Right moves its focus to source pane B without a focus-in.
    Open(3, Write(QStringLiteral("english.txt"), "English\r\n"));
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(!window->isActiveWindow());
    QTest::keyClick(window->windowHandle(), Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(window->focusWidget(), E(4));
    QCOMPARE(int(window->ActivePane()), 2);
    dialogs->fileNames.push_back(Write(QStringLiteral("japanese.txt"), "Japanese\r\n"));
    Trigger("FileOpen");
    QCOMPARE(E(3)->WholeText(), QStringLiteral("English\n"));
    QCOMPARE(E(4)->WholeText(), QStringLiteral("Japanese\n"));
}

void TestFileRoad::openErrors() {
    SetPane(3, QStringLiteral("old text\n"));
    E(3)->setFocus();
    const QString binary =
        Write(QStringLiteral("image.bin"), QByteArray("GIF8\0\x01\x02 data", 12));
    dialogs->fileNames = {binary, Path(QStringLiteral("missing.txt")), dir->path(),
                          QString() /* cancel */};
    window->FileOpenExecute();
    QCOMPARE(dialogs->warnings,
             QStringList{QString::fromUtf8(qm::kBinaryRefusalText).replace("\r\n", "\n")});
    window->FileOpenExecute();
    window->FileOpenExecute();
    window->FileOpenExecute();
    QCOMPARE(dialogs->errors.size(), 2);
    QCOMPARE(dialogs->errors[0], QStringLiteral("Cannot open \"%1\": No such file or directory.")
                                     .arg(Path(QStringLiteral("missing.txt"))));
    QVERIFY2(dialogs->errors[1].contains(dir->path()) &&
                 dialogs->errors[1].contains(QStringLiteral("directory")),
             qPrintable(dialogs->errors[1]));
    QCOMPARE(E(3)->WholeText(), QStringLiteral("old text\n"));
    QCOMPARE(dialogs->warnings.size(), 1);
}

void TestFileRoad::saveNames() {
    SetPane(5, QStringLiteral("line\n"));
    QCOMPARE(window->SaveFileName(), QStringLiteral("Parallel.txt"));
    // Cancel: nothing written, the name stays.
    Trigger("SaveAs");
    QCOMPARE(dialogs->fileQuestions.back().suggested, QStringLiteral("Parallel.txt"));
    QCOMPARE(dialogs->fileQuestions.back().title, QStringLiteral("Save the parallel text as"));
    QCOMPARE(dialogs->fileQuestions.back().filter,
             QStringLiteral("Text Files(*.txt);;TMX Files(*.tmx);;All Files(*)"));
    QCOMPARE(window->SaveFileName(), QStringLiteral("Parallel.txt"));
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files).size(), 0);
    // A name without an extension is used as it is; the next dialog proposes it with ".txt".
    Save(Path(QStringLiteral("result")));
    QCOMPARE(ReadBytes(Path(QStringLiteral("result"))), QByteArray("line\r\n"));
    QCOMPARE(window->SaveFileName(), Path(QStringLiteral("result")));
    Save(Path(QStringLiteral("out.tmx")));
    QCOMPARE(dialogs->fileQuestions.back().suggested, Path(QStringLiteral("result.txt")));
    Trigger("SaveAs");
    QCOMPARE(dialogs->fileQuestions.back().suggested, Path(QStringLiteral("out.tmx")));
    // A folder name with a dot does not count as an extension.
    QCOMPARE(ProposedSaveName(QStringLiteral("/a.b/result")), QStringLiteral("/a.b/result.txt"));
    // An empty result pane saves an empty text (UTF-8: the mark alone).
    SetPane(5, QString());
    Trigger("UTF");
    Save(Path(QStringLiteral("empty.txt")));
    QCOMPARE(ReadBytes(Path(QStringLiteral("empty.txt"))), QByteArray("\xef\xbb\xbf"));
}

void TestFileRoad::failedSaveKeepsTheOldFile() {
    const QString target = Write(QStringLiteral("parallel.txt"), "the old parallel text\r\n");
    // A write cut short (a full disk): the file size limit stops it half way.
    SetPane(5, QString(200000, QLatin1Char('x')) + QLatin1Char('\n'));
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    Save(target);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(dialogs->errors.size(), 1);
    QVERIFY2(dialogs->errors[0].startsWith(QStringLiteral("Cannot write \"%1\"").arg(target)),
             qPrintable(dialogs->errors[0]));
    QCOMPARE(ReadBytes(target), QByteArray("the old parallel text\r\n"));
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    // A folder that does not exist.
    Save(Path(QStringLiteral("no/such/folder/out.txt")));
    QCOMPARE(dialogs->errors.size(), 2);
    QVERIFY(dialogs->errors[1].contains(QStringLiteral("No such file or directory")));
    // A read-only file (the superuser may write it anyway, so only checked for other users).
    if (geteuid() != 0) {
        QFile::setPermissions(target, QFileDevice::ReadOwner);
        Save(target);
        QCOMPARE(dialogs->errors.size(), 3);
        QCOMPARE(ReadBytes(target), QByteArray("the old parallel text\r\n"));
    }
}

void TestFileRoad::recycleReadsTheControls_data() {
    QTest::addColumn<QString>("paneA");
    QTest::addColumn<QString>("paneB");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("bToA");
    QTest::addColumn<bool>("trim");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("result"); // Editor5, LF breaks; for TMX the line that matters
    const QString m = QStringLiteral("= Par(1)==============");
    QTest::newRow("unequal counts: the shorter side decides")
        << "a1\na2\na3\na4\na5\n"
        << "b1\nb2\nb3\n"
        << 0 << false << true << QString() << "a1\nb1\na2\nb2\na3\nb3\n";
    QTest::newRow("an empty pane gives an empty result") << ""
                                                         << "b1\n"
                                                         << 1 << false << true << " /// "
                                                         << "";
    QTest::newRow("trim spaces and tabs, keep the full-width space")
        << "  a\t\n   \n"
        << QString::fromUtf8("\xe3\x80\x80"
                             "b\nc\n")
        << 0 << false << true << QString()
        << QString::fromUtf8("a\n\xe3\x80\x80"
                             "b\n\nc\n");
    QTest::newRow("untrimmed") << "  a\t\n"
                               << "b\n"
                               << 1 << false << false << "|"
                               << "  a\t|b\n";
    QTest::newRow("B -> A with the separator box")
        << "a\n"
        << "b\n"
        << 1 << true << false << QString::fromUtf8("\xe3\x80\x82")
        << QString::fromUtf8("b\xe3\x80\x82"
                             "a\n");
    QTest::newRow("markers at different indices pair as they stand")
        << m + "\na\n"
        << "b\n"
        << 1 << false << true << " /// " << m + " /// b\n";
    QTest::newRow("TMX pairs after removing the markers")
        << m + "\na\n"
        << "b\n"
        << 2 << false << true << QString()
        << "<tuv lang=\"EN-US \">\n<seg>a</seg>\n</tuv>\n<tuv lang=\"JA-01\">\n<seg>b</seg>";
    QTest::newRow("TMX B -> A") << "a\n"
                                << "b\n"
                                << 2 << true << true << QString()
                                << "<tuv lang=\"JA-01\">\n<seg>b</seg>";
}

void TestFileRoad::recycleReadsTheControls() {
    QFETCH(QString, paneA);
    QFETCH(QString, paneB);
    QFETCH(int, format);
    QFETCH(bool, bToA);
    QFETCH(bool, trim);
    QFETCH(QString, separator);
    QFETCH(QString, result);
    SetPane(1, paneA);
    SetPane(2, paneB);
    window->OpenCombineExecute();
    Find<QRadioButton>(QStringLiteral("RGFormat%1").arg(format))->click();
    Find<QRadioButton>(QStringLiteral("RGOrder%1").arg(bToA ? 1 : 0))->click();
    Find<QCheckBox>(QStringLiteral("CBTrim"))->setChecked(trim);
    Find<QLineEdit>(QStringLiteral("EditSepaChara"))->setText(separator);
    Find<QPushButton>(QStringLiteral("RecycleButton"))->click();
    if (format == 2) {
        QVERIFY2(E(5)->WholeText().contains(result), qPrintable(E(5)->WholeText()));
        QVERIFY(E(5)->WholeText().contains(QStringLiteral("creationdate=\"20240305T140709Z\"")));
        QVERIFY(E(5)->WholeText().endsWith(QStringLiteral("</body>\n</tmx>")));
    } else {
        QCOMPARE(E(5)->WholeText(), result);
    }
    // The panes keep their lines.
    QCOMPARE(E(1)->WholeText(), paneA);
}

void TestFileRoad::recycleKeepsPageCaretAndFocus() {
    SetPane(1, QStringLiteral("a1\na2\na3\n"));
    SetPane(2, QStringLiteral("b1\nb2\nb3\n"));
    window->OpenCombineExecute();
    SetPane(5, QStringLiteral("x\nx\nx\nxyz\n"));
    E(5)->SetRow(3);
    E(5)->SetCol(2);
    Find<QRadioButton>(QStringLiteral("RGOrder0"))->setFocus();
    Trigger("ExeRecycle");
    QCOMPARE(E(5)->Lines().Count(), 6);
    QCOMPARE(E(5)->Row(), 3);
    QCOMPARE(E(5)->Col(), 2);
    QCOMPARE(Find<QTabWidget>(QStringLiteral("PageControl1"))->currentIndex(), 1);
    QVERIFY(Find<QRadioButton>(QStringLiteral("RGOrder0"))->hasFocus());
    // Pressing it again gives the same result.
    const QString first = E(5)->WholeText();
    Trigger("ExeRecycle");
    QCOMPARE(E(5)->WholeText(), first);

    // A big result is shown in steps; saving at once still writes all of it.
    QString many;
    for (int i = 0; i < 30000; ++i) many += QStringLiteral("sentence %1 of the pane\n").arg(i);
    SetPane(1, many);
    SetPane(2, many);
    Trigger("ExeRecycle");
    QVERIFY(E(5)->Filling());
    Save(Path(QStringLiteral("big.txt")));
    QCOMPARE(ReadBytes(Path(QStringLiteral("big.txt"))).count('\n'), 60000);
    QVERIFY(!E(5)->Filling());
}

void TestFileRoad::deleteMarkers() {
    const QString m = QStringLiteral("= Par(2)==============");
    SetPane(5, m + "\n" + m + "\nkept\n " + m + "\n" + m + " /// x\nx /// " + m + "\n");
    Find<QPushButton>(QStringLiteral("BitBtn5"))->click();
    QCOMPARE(E(5)->WholeText(), "kept\n " + m + "\nx /// " + m + "\n");
    // One step of the undo history.
    E(5)->undo();
    QVERIFY(E(5)->WholeText().startsWith(m + "\n" + m + "\nkept\n"));
    // Nothing to delete, or nothing at all: nothing happens.
    SetPane(5, QString());
    Find<QPushButton>(QStringLiteral("BitBtn5"))->click();
    QCOMPARE(E(5)->WholeText(), QString());
}

void TestFileRoad::droppedFileAndStartFiles() {
    const QString a = Write(QStringLiteral("a.txt"), "dropped A\n");
    const QString b = Write(QStringLiteral("b.txt"), "dropped B\n");
    auto drop = [](TEditor* pane, const QString& file) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        const QPoint at(10, 10);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pane->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent dropEvent(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pane->viewport(), &dropEvent);
    };
    drop(E(4), b);
    drop(E(3), a);
    QCOMPARE(E(3)->WholeText(), QStringLiteral("dropped A\n"));
    QCOMPARE(E(4)->WholeText(), QStringLiteral("dropped B\n"));
    // A file dropped on a sentence pane is not opened there.
    drop(E(1), a);
    QVERIFY(!E(1)->WholeText().contains(QStringLiteral("dropped A")));

    TQuillmesh second(dialogs.get());
    second.OpenFiles({b, a});
    QCOMPARE(second.Editor(3)->WholeText(), QStringLiteral("dropped B\n"));
    QCOMPARE(second.Editor(4)->WholeText(), QStringLiteral("dropped A\n"));
}

void TestFileRoad::statusBarNotes() {
    // UTF-8 with an emoji and a Hangul syllable, which Shift_JIS lacks: the pane holds them,
    // and the note names the encoding found and nothing else.
    const QString f = Write(QStringLiteral("mixed.txt"),
                            "\xef\xbb\xbfok \xf0\x9f\x98\x80 \xea\xb0\x80\r\nnext\r\n");
    window->OpenSourceFile(Side::A, f);
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("Opened mixed.txt into source A: UTF, CRLF"));
    QCOMPARE(E(3)->WholeText(), QString::fromUtf8("ok \xf0\x9f\x98\x80 \xea\xb0\x80\nnext\n"));
    // ∑ is in code page 932 (an NEC extension) but not in JIS X 0208, and nothing stands for it.
    SetPane(5, QStringLiteral("a \u2211\n"));
    Trigger("EUC");
    Trigger("LF");
    Save(Path(QStringLiteral("saved.txt")));
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("Saved saved.txt: EUC, LF \u2014 1 character had no EUC-JP form and "
                            "became \"?\""));
    SetPane(5, QStringLiteral("a\n"));
    Save(Path(QStringLiteral("saved.txt")));
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Saved saved.txt: EUC, LF"));
    // The choice made last carries the check mark, one in each group.
    QStringList checked;
    for (const char* name : {"Unicode", "UTF", "SJIS", "JIS", "EUC", "CRLF", "CR", "LF"})
        if (Find<QAction>(QString::fromLatin1(name))->isChecked())
            checked << QString::fromLatin1(name);
    QCOMPARE(checked, (QStringList{"EUC", "LF"}));
    TQuillmesh fresh(dialogs.get());
    QVERIFY(fresh.findChild<QAction*>(QStringLiteral("SJIS"))->isChecked());
    QVERIFY(fresh.findChild<QAction*>(QStringLiteral("CRLF"))->isChecked());
}

void TestFileRoad::charactersOutsideShiftJis_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("sjis"); // its form in a Shift_JIS file
    QTest::addColumn<int>("lost");        // its characters that became "?" there
    // beyond the BMP: a surrogate pair in the pane, one "?"
    QTest::newRow("emoji") << QString::fromUtf8("\xF0\x9F\x98\x80") << QByteArray("?") << 1;
    QTest::newRow("kanji beyond the BMP")
        << QString::fromUtf8("\xF0\xA0\xAE\xB7") << QByteArray("?") << 1;
    QTest::newRow("hangul") << QString::fromUtf8("\xED\x95\x9C\xEA\xB5\xAD") << QByteArray("??")
                            << 2;
    // Ukrainian letters that code page 932's Cyrillic lacks
    QTest::newRow("ukrainian") << QString::fromUtf8("\xD1\x97 \xD2\x91") << QByteArray("? ?") << 2;
    // accents: the best fit drops them, and nothing counts as lost
    QTest::newRow("accents") << QString::fromUtf8("\xC3\xA9 \xC5\x91") << QByteArray("e o") << 0;
    QTest::newRow("combining accent") << QString::fromUtf8("e\xCC\x81") << QByteArray("e") << 0;
}

void TestFileRoad::charactersOutsideShiftJis() {
    // What a pane shows is what it holds, and what the core divides, aligns, recycles and saves
    // in UTF-8 and UTF-16; only a Shift_JIS file takes the best fit, and the status bar counts
    // the "?".
    QFETCH(QString, text);
    QFETCH(QByteArray, sjis);
    QFETCH(int, lost);
    window->SetAlignDictionaryPath({});
    Find<QCheckBox>(QStringLiteral("CBPara"))->setChecked(false);
    const QString a = text + QStringLiteral(" one. Two.");
    const QString b = text + QString::fromUtf8(" \xE4\xB8\x80\xE3\x80\x82\xE4\xBA\x8C");
    QApplication::clipboard()->setText(a);
    Find<QToolButton>(QStringLiteral("SpeedButton1"))->click();
    QApplication::clipboard()->setText(b);
    Find<QToolButton>(QStringLiteral("SpeedButton2"))->click();
    QCOMPARE(E(3)->WholeText(), a);
    QCOMPARE(E(4)->WholeText(), b);
    QCOMPARE(window->statusBar()->currentMessage(), QString());

    Trigger("ExeDivide");
    const QString sentencesA = text + QStringLiteral(" one. \nTwo.\n");
    const QString sentencesB =
        text + QString::fromUtf8(" \xE4\xB8\x80\xE3\x80\x82\n\xE4\xBA\x8C\n");
    QCOMPARE(E(1)->WholeText(), sentencesA);
    QCOMPARE(E(2)->WholeText(), sentencesB);
    QCOMPARE(window->statusBar()->currentMessage(), QString());

    // Two sentences a side, one for one: the aligner leaves the lines as they are.
    Trigger("ExeAutoAlign");
    QTRY_VERIFY_WITH_TIMEOUT(!window->AutoAligning(), 20000);
    QCOMPARE(E(1)->WholeText(), sentencesA);
    QCOMPARE(E(2)->WholeText(), sentencesB);
    QVERIFY2(!window->statusBar()->currentMessage().contains(QLatin1Char('?')),
             qPrintable(window->statusBar()->currentMessage()));

    window->OpenCombineExecute();
    for (int format : {1, 2, 0}) { // horizontal, TMX, vertical
        Find<QRadioButton>(QStringLiteral("RGFormat%1").arg(format))->click();
        Trigger("ExeRecycle");
        QVERIFY2(E(5)->WholeText().contains(text + QStringLiteral(" one.")),
                 qPrintable(E(5)->WholeText()));
    }
    // The vertical result, its pairs trimmed, is saved byte for byte in UTF-8 and UTF-16.
    const QString result = text + QStringLiteral(" one.\n") + text +
                           QString::fromUtf8(" \xE4\xB8\x80\xE3\x80\x82\nTwo.\n\xE4\xBA\x8C\n");
    QCOMPARE(E(5)->WholeText(), result);
    Trigger("LF");
    Trigger("UTF");
    Save(Path(QStringLiteral("utf8.txt")));
    QCOMPARE(ReadBytes(Path(QStringLiteral("utf8.txt"))), "\xEF\xBB\xBF" + result.toUtf8());
    Trigger("Unicode");
    Save(Path(QStringLiteral("utf16.txt")));
    QCOMPARE(ReadBytes(Path(QStringLiteral("utf16.txt"))),
             "\xFF\xFE" +
                 QByteArray(reinterpret_cast<const char*>(result.utf16()), result.size() * 2));
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Saved utf16.txt: Unicode, LF"));

    Trigger("SJIS");
    Save(Path(QStringLiteral("sjis.txt")));
    QCOMPARE(ReadBytes(Path(QStringLiteral("sjis.txt"))),
             sjis + " one.\n" + sjis + " \x88\xEA\x81\x42\nTwo.\n\x93\xF1\n");
    // The text stands on both sides, so twice its "?" are counted.
    QString note = QStringLiteral("Saved sjis.txt: SJIS, LF");
    if (lost)
        note += QStringLiteral(" \u2014 %1 characters had no Shift_JIS form and became \"?\"")
                    .arg(2 * lost);
    QCOMPARE(window->statusBar()->currentMessage(), note);
}

QTEST_MAIN(TestFileRoad)
#include "tst_FileRoad.moc"
