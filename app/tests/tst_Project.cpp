// Tests of projects in the window: what the CLI proposes opened with every row's review, a round
// trip through the window that keeps every field, refused files, the question before unsaved
// work goes, Recent Projects, and the recovery copy of a window that was killed.
#include "CombinePage.h"
#include "PaneText.h"
#include "TempSettingsHome.h"
#include "WindowTestBase.h"
#include "cli/Cli.h"
#include "project/ProjectReader.h"
#include "project/ProjectWriter.h"
#include "project/Recovery.h"

#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <sstream>

using namespace qm;
using namespace qm::gui;

// Windows made here keep their settings and recovery copies in temporary folders.
static qm::gui::test::TempSettingsHome settingsHome;

Q_DECLARE_METATYPE(qm::AlignProject)

namespace {

std::string Path(const QTemporaryDir& dir, const char* name) {
    return QFile::encodeName(dir.filePath(QString::fromLatin1(name))).toStdString();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    QFile file(QFile::decodeName(path.c_str()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), qsizetype(bytes.size()));
}

LineList Lines(std::initializer_list<const char*> lines, bool open = false) {
    LineList list;
    for (const char* line : lines) list.Add(line);
    if (open) list.OpenLastLine();
    return list;
}

// The window keeps confidences to six decimals.
AlignProject ToSixDecimals(AlignProject p) {
    for (RowReview& row : p.rows)
        if (row.confidence) row.confidence = std::round(*row.confidence * 1e6) / 1e6;
    return p;
}

// A project with something other than the defaults in every field.
AlignProject Awkward() {
    AlignProject p;
    p.sources[0] = {"/tmp/a \xc3\xa9t\xc3\xa9.txt", KanjiCode::Utf8, LineBreak::Lf,
                    "One. Two.\r\n\tThree!\r\n"};
    p.sources[1] = {"", std::nullopt, std::nullopt, "\xe4\xb8\x80\xe3\x80\x82"};
    p.panes[0] = Lines({"= Par(1)==============", "One.", "Two.", "\tThree! \xf0\x9f\x98\x80"});
    p.panes[1] = Lines({"= Par(1)==============", "\xe4\xb8\x80\xe3\x80\x82", "", "x"}, true);
    p.rows = {{RowStatus::Confirmed, 1.0},
              {RowStatus::Auto, 0.25},
              {RowStatus::Edited, std::nullopt},
              {RowStatus::Auto, std::nullopt}};
    p.caretRows = {2, 3};
    p.delimiters[0][0] = ". ";
    p.delimiters[0][9] = "!";
    p.delimiters[1][3] = "\xe3\x80\x82";
    p.combine.format = ResultFormat::Tmx;
    p.combine.pairs.bToA = true;
    p.combine.pairs.trim = false;
    p.combine.separator = " | ";
    p.combine.tmx.langA = "en-GB";
    p.combine.tmx.langB = "ja";
    p.combine.tmx.creationId = "reviewer";
    p.combine.deleteMarkers = true;
    p.languageItems[0] = {"en-GB", "fr"};
    p.languageItems[1] = {};
    return p;
}

} // namespace

class TestProject : public qm::gui::test::WindowTestBase {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensWhatTheCliProposes();
    void openingIsNoChangeOfTheUsers();
    void roundTripKeepsEveryField_data();
    void roundTripKeepsEveryField();
    void refusedFileKeepsTheWindow_data();
    void refusedFileKeepsTheWindow();
    void unsavedWorkIsAskedFor_data();
    void unsavedWorkIsAskedFor();
    void recentProjects();
    void recoveryAfterTheWindowWasKilled();
    void commandsWhileOpeningSeeEveryRow();
    void everyLeftCopyIsOffered();

private:
    QTemporaryDir dir_;
};

void TestProject::initTestCase() {
    QVERIFY(dir_.isValid());
    qputenv("XDG_STATE_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("state"))));
}

void TestProject::init() {
    OpenWindow([](TQuillmesh& w) { w.SetAlignDictionaryPath({}); });
}

void TestProject::cleanup() {
    // Whatever a test left unsaved goes without a question.
    if (window && window->HasUnsavedWork()) dialogs->saveAnswers.push_back(SaveAnswer::Discard);
    CloseWindow();
}

void TestProject::opensWhatTheCliProposes() {
    const std::string a = Path(dir_, "en.txt"), b = Path(dir_, "ja.txt");
    const std::string project = Path(dir_, "batch.qmalign");
    WriteBytes(a, "The library opens at nine. It closes at five. Children may borrow three "
                  "books.\r\n");
    WriteBytes(b, "\xe5\x9b\xb3\xe6\x9b\xb8\xe9\xa4\xa8\xe3\x81\xaf\xe4\xb9\x9d\xe6\x99\x82"
                  "\xe3\x81\xab\xe9\x96\x8b\xe3\x81\x8d\xe3\x81\xbe\xe3\x81\x99\xe3\x80\x82"
                  "\xe4\xba\x94\xe6\x99\x82\xe3\x81\xab\xe9\x96\x89\xe3\x81\xbe\xe3\x82\x8a"
                  "\xe3\x81\xbe\xe3\x81\x99\xe3\x80\x82\r\n");
    std::ostringstream out, err;
    QCOMPARE(RunCli({"propose", "--no-dict", "--project", project, a, b}, out, err), 0);
    const AlignProject proposed = LoadProject(project);
    QVERIFY(window->OpenProject(QFile::decodeName(project.c_str())));
    QVERIFY(dialogs->errors.isEmpty());
    QCOMPARE(window->RowReviews(), ToSixDecimals(proposed).rows);
    for (int side = 0; side < 2; ++side) {
        QCOMPARE(PaneLines(E(1 + side)->WholeText()).Text(), proposed.panes[side].Text());
        QCOMPARE(ToCoreCrLf(window->PaneOf(side ? Pane::SourceB : Pane::SourceA)->WholeText()),
                 proposed.sources[side].text);
    }
    QCOMPARE(window->ProjectFileName(), QFile::decodeName(project.c_str()));
    QVERIFY(!window->HasUnsavedWork());
}

void TestProject::openingIsNoChangeOfTheUsers() {
    // Rows enough that the panes take them in steps, with their marks, after OpenProject returns.
    AlignProject big;
    for (int i = 0; i < 30000; ++i) {
        const std::string line = "row " + std::to_string(i);
        big.panes[0].Add(line);
        big.panes[1].Add(line);
        big.rows.push_back({i % 3 ? RowStatus::Auto : RowStatus::Confirmed, 0.5});
    }
    const std::string path = Path(dir_, "big.qmalign");
    SaveProject(path, big);
    QVERIFY(window->OpenProject(QFile::decodeName(path.c_str())));
    QTRY_VERIFY(window->PanesComplete());
    QVERIFY(!window->HasUnsavedWork());
    QCOMPARE(window->RowReviews(), big.rows);
    QVERIFY(!E(1)->document()->isUndoAvailable()); // nothing to undo into the old panes
    // The first change is unsaved work: an auto row confirmed.
    Focus(E(2));
    E(2)->SetRow(1);
    QTest::keyClick(E(2), Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(window->HasUnsavedWork());
}

void TestProject::roundTripKeepsEveryField_data() {
    QTest::addColumn<AlignProject>("project");
    // every field away from its default, characters of many kinds, unequal panes
    QTest::newRow("awkward") << Awkward();
    // nothing at all
    QTest::newRow("empty panes") << AlignProject{};
    // one pane empty, the other with rows of every status
    AlignProject oneSided;
    oneSided.panes[1] = Lines({"a", "b", "c"});
    oneSided.rows = {{RowStatus::Auto, 0.5}, {RowStatus::Confirmed, 0.9}, {RowStatus::Edited, {}}};
    QTest::newRow("one side empty") << oneSided;
    // a row of a megabyte beside an empty one
    AlignProject huge;
    const std::string big(1 << 20, 'w');
    huge.panes[0].Add(big);
    huge.panes[1].Add("");
    huge.rows = {{RowStatus::Auto, 0.123456}};
    QTest::newRow("huge row") << huge;
}

void TestProject::roundTripKeepsEveryField() {
    QFETCH(AlignProject, project);
    const std::string in = Path(dir_, "in.qmalign"), out = Path(dir_, "out.qmalign");
    SaveProject(in, project);
    QVERIFY(window->OpenProject(QFile::decodeName(in.c_str())));
    QVERIFY(window->SaveProjectTo(QFile::decodeName(out.c_str())));
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(u'\n')));
    QVERIFY(SameProject(LoadProject(out), ToSixDecimals(project)));
}

void TestProject::refusedFileKeepsTheWindow_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");
    const std::string whole = ProjectBytes(Awkward());
    // cut off in the middle
    QTest::newRow("truncated") << QByteArray::fromStdString(whole.substr(0, whole.size() / 2))
                               << QStringLiteral("line");
    // a text file given a project's name
    QTest::newRow("foreign") << QByteArray("One. Two.\r\n") << QStringLiteral("");
    // a newer program's file
    std::string newer = whole;
    newer.replace(newer.find("version=\"1\""), 11, "version=\"9\"");
    QTest::newRow("newer") << QByteArray::fromStdString(newer) << QStringLiteral("newer version");
}

void TestProject::refusedFileKeepsTheWindow() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    const std::string path = Path(dir_, "bad.qmalign");
    WriteBytes(path, bytes.toStdString());
    E(1)->SetWholeText(QStringLiteral("kept\n"), true);
    const QString before = E(1)->WholeText();
    QVERIFY(!window->OpenProject(QFile::decodeName(path.c_str())));
    QCOMPARE(dialogs->errors.size(), 1);
    QVERIFY2(dialogs->errors[0].contains(QStringLiteral("bad.qmalign")),
             qPrintable(dialogs->errors[0]));
    QVERIFY2(dialogs->errors[0].contains(why), qPrintable(dialogs->errors[0]));
    QCOMPARE(E(1)->WholeText(), before);
    QVERIFY(window->ProjectFileName().isEmpty());
}

void TestProject::unsavedWorkIsAskedFor_data() {
    QTest::addColumn<bool>("edit");
    QTest::addColumn<int>("answer"); // SaveAnswer; -1: no question
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");
    QTest::newRow("nothing unsaved: no question") << false << -1 << true << false;
    QTest::newRow("save") << true << int(SaveAnswer::Save) << true << true;
    QTest::newRow("discard") << true << int(SaveAnswer::Discard) << true << false;
    QTest::newRow("cancel") << true << int(SaveAnswer::Cancel) << false << false;
}

void TestProject::unsavedWorkIsAskedFor() {
    QFETCH(bool, edit);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(bool, saved);
    const QString path = dir_.filePath(QStringLiteral("asked.qmalign"));
    QFile::remove(path);
    if (edit) {
        Focus(E(1));
        QTest::keyClicks(E(1), QStringLiteral("typed"));
    }
    if (answer >= 0) dialogs->saveAnswers.push_back(SaveAnswer(answer));
    dialogs->fileNames.push_back(path);
    const bool result = window->close();
    QCOMPARE(result, closed);
    QCOMPARE(dialogs->questions.size(), answer >= 0 ? 1 : 0);
    QCOMPARE(window->isVisible(), !closed);
    QCOMPARE(QFile::exists(path), saved);
    if (saved)
        QVERIFY(
            LoadProject(QFile::encodeName(path).toStdString()).panes[0][0].starts_with("typed"));
    if (!closed) QVERIFY(window->HasUnsavedWork());
}

void TestProject::recentProjects() {
    // Nine projects saved: the last eight are listed, the latest first, also in the next window.
    QStringList names;
    for (int n = 1; n <= 9; ++n) {
        names.prepend(dir_.filePath(QStringLiteral("recent%1.qmalign").arg(n)));
        QVERIFY(window->SaveProjectTo(names.front()));
    }
    QCOMPARE(window->RecentProjects(), names.mid(0, 8));
    QVERIFY(window->SaveProjectTo(names[3])); // saved again: first again, not twice
    QCOMPARE(window->RecentProjects().front(), names[3]);
    QCOMPARE(window->RecentProjects().count(names[3]), 1);
    const QStringList expected = window->RecentProjects();
    QVERIFY(window->close()); // the settings file keeps them
    CloseWindow();
    OpenWindow();
    QCOMPARE(window->RecentProjects(), expected);
    QMenu* menu = Find<QMenu>(QStringLiteral("RecentProjectsMenu"));
    QCOMPARE(menu->actions().size(), 8);
    QVERIFY(menu->actions()[0]->text().endsWith(expected[0]));
    menu->actions()[1]->trigger();
    QCOMPARE(window->ProjectFileName(), expected[1]);
}

void TestProject::recoveryAfterTheWindowWasKilled() {
    // A window in a process of its own types into the sentence panes, writes its recovery copy
    // and is killed; the next window offers the copy and puts the work back.
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(QM_RECOVERY_CHILD), {});
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForReadyRead(20000));
    QCOMPARE(child.readLine().trimmed(), QByteArray("written"));
    child.kill();
    QVERIFY(child.waitForFinished());
    CloseWindow();
    dialogs = std::make_unique<ScriptedDialogs>();
    dialogs->yesNoAnswers.push_back(true);
    window = std::make_unique<TQuillmesh>(dialogs.get());
    QVERIFY(window->StartRecovery());
    QCOMPARE(dialogs->questions.size(), 1);
    QCOMPARE(E(1)->Lines().Strings(0), QStringLiteral("recovered A"));
    QCOMPARE(E(2)->Lines().Strings(0), QStringLiteral("recovered B"));
    QCOMPARE(window->RowReviews().front().status, RowStatus::Confirmed);
    QVERIFY(window->HasUnsavedWork());
    // Asked once: the copy is gone, and a clean close leaves none of this window's either.
    QVERIFY(OrphanRecoveries(DefaultRecoveryDir()).empty());
    dialogs->saveAnswers.push_back(SaveAnswer::Discard);
    QVERIFY(window->close());
    QVERIFY(!QFile::exists(QFile::decodeName(window->RecoveryFile().c_str())));
}

void TestProject::commandsWhileOpeningSeeEveryRow() {
    // Every row confirmed but the first and the last, enough rows to come in steps.
    AlignProject p;
    constexpr int kRows = 30000;
    for (int i = 0; i < kRows; ++i) {
        p.panes[0].Add("a" + std::to_string(i));
        p.panes[1].Add("b" + std::to_string(i));
        const bool edge = i == 0 || i == kRows - 1;
        p.rows.push_back({edge ? RowStatus::Auto : RowStatus::Confirmed, 0.5});
    }
    const std::string path = Path(dir_, "steps.qmalign");
    SaveProject(path, p);
    QVERIFY(window->OpenProject(QFile::decodeName(path.c_str())));
    QVERIFY(!window->PanesComplete()); // the rows still come in
    // Confirm Row at once: a change of the user's, kept in the history.
    Focus(E(1));
    QTest::keyClick(E(1), Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(window->HasUnsavedWork());
    QCOMPARE(window->RowReviews().front().status, RowStatus::Confirmed);
    // Next Unconfirmed knows the rows not shown yet: the last one.
    QTest::keyClick(E(1), Qt::Key_F8, Qt::ShiftModifier);
    QCOMPARE(E(1)->Row(), kRows - 1);
}

void TestProject::everyLeftCopyIsOffered() {
    // Two windows died; neither process runs (no pid that large exists).
    const std::string dir = DefaultRecoveryDir();
    AlignProject older, newer;
    older.panes[0] = Lines({"older"});
    older.rows = {{}};
    newer.panes[0] = Lines({"newer"});
    newer.rows = {{}};
    const std::string olderFile = SaveRecovery(dir, older, 2000000001);
    SaveRecovery(dir, newer, 2000000002);
    QFile old(QFile::decodeName(olderFile.c_str()));
    QVERIFY(old.open(QIODevice::ReadWrite));
    QVERIFY(old.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                            QFileDevice::FileModificationTime));
    old.close();
    CloseWindow();
    // The newest is offered first and becomes the window's own copy.
    dialogs = std::make_unique<ScriptedDialogs>();
    dialogs->yesNoAnswers.push_back(true);
    window = std::make_unique<TQuillmesh>(dialogs.get());
    QVERIFY(window->StartRecovery());
    QCOMPARE(E(1)->Lines().Strings(0), QStringLiteral("newer"));
    QVERIFY(QFile::exists(QFile::decodeName(window->RecoveryFile().c_str())));
    // The other is offered at the next start; turned down, it goes.
    auto second = std::make_unique<ScriptedDialogs>();
    second->yesNoAnswers.push_back(false);
    {
        TQuillmesh next(second.get());
        QVERIFY(!next.StartRecovery());
        QCOMPARE(second->questions.size(), 1);
    }
    QVERIFY(!QFile::exists(QFile::decodeName(olderFile.c_str())));
    dialogs->saveAnswers.push_back(SaveAnswer::Discard);
    QVERIFY(window->close());
    QVERIFY(OrphanRecoveries(dir).empty());
}

QTEST_MAIN(TestProject)
#include "tst_Project.moc"
