// Tests of Auto Align in the window: the rows it writes, one undo step a pane, carets, the
// confidence marks and their life under edits, Next doubtful pair, cancelling and the guard
// against panes that change while the aligner works.
#include "ConfidenceSymbols.h"
#include "PaneText.h"
#include "PaneTexts.h"
#include "TempSettingsHome.h"
#include "WindowTestBase.h"
#include "align/Aligner.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace qm;
using namespace qm::gui;
using namespace qm::gui::test;

// Windows made here keep their settings in a temporary folder.
static qm::gui::test::TempSettingsHome settingsHome;

namespace {

// The lines over and over, times times.
QStringList Repeated(const QStringList& lines, int times) {
    QStringList all;
    for (int i = 0; i < times; ++i) all << lines;
    return all;
}

// The marks of the first n lines: S sure, C check, D doubtful, . none.
QString MarksOf(TEditor* pane, int n) {
    QString s;
    for (int row = 0; row < n; ++row) {
        switch (ConfidenceSymbols::At(*pane, row)) {
        case ConfidenceClass::None: s += u'.'; break;
        case ConfidenceClass::Sure: s += u'S'; break;
        case ConfidenceClass::Check: s += u'C'; break;
        case ConfidenceClass::Doubtful: s += u'D'; break;
        }
    }
    return s;
}

} // namespace

class TestAutoAlign : public qm::gui::test::WindowTestBase {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void alignsTheSentencePanes_data();
    void alignsTheSentencePanes();
    void caretsKeepTheirRows_data();
    void caretsKeepTheirRows();
    void keyRunsIt_data();
    void keyRunsIt();
    void marksFollowEdits_data();
    void marksFollowEdits();
    void wholeReplacementClearsMarks();
    void nextDoubtfulPair();
    void cancelLeavesPanesUnchanged();
    void panesChangedMeanwhileAreKept();
    void closingTheWindowWhileItRuns();
    void panesShowTheSameRows();
    void noteGoesWhenAPaneChanges_data();
    void noteGoesWhenAPaneChanges();
    void noteNamesTheChosenDictionary_data();
    void noteNamesTheChosenDictionary();

private:
    void SetPanes(const QStringList& a, const QStringList& b) {
        E(1)->SetWholeText(Text(a), true);
        E(2)->SetWholeText(Text(b), true);
    }
    // Runs Auto Align and waits until it is done.
    void AutoAlign() {
        Act("ExeAutoAlign")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!window->AutoAligning(), 20000);
    }
};

void TestAutoAlign::init() {
    // Lengths and shared words alone, so the results do not hang on an installed dictionary.
    OpenWindow([](TQuillmesh& w) { w.SetAlignDictionaryPath({}); });
}

void TestAutoAlign::cleanup() {
    CloseWindow();
}

void TestAutoAlign::alignsTheSentencePanes_data() {
    QTest::addColumn<QStringList>("a");
    QTest::addColumn<QStringList>("b");
    QTest::addColumn<QStringList>("alignedA");
    QTest::addColumn<QStringList>("alignedB");
    const QString marker1 = QStringLiteral("= Par(1)==============");
    const QString marker2 = QStringLiteral("= Par(2)==============");
    // one English sentence became two Japanese ones: they share a row
    QTest::newRow("one to two") << kEnglish << kJapanese << kEnglish
                                << (QStringList{kJapanese[0], kJapanese[1], kJapanese[2],
                                                kJapanese[3] + kJapanese[4]});
    // marker lines stay side by side; the paragraphs are aligned on their own
    QTest::newRow("paragraphs")
        << (QStringList{marker1, kEnglish[0], kEnglish[1], marker2, kEnglish[2], kEnglish[3]})
        << (QStringList{marker1, kJapanese[0], kJapanese[1], marker2, kJapanese[2], kJapanese[3],
                        kJapanese[4]})
        << (QStringList{marker1, kEnglish[0], kEnglish[1], marker2, kEnglish[2], kEnglish[3]})
        << (QStringList{marker1, kJapanese[0], kJapanese[1], marker2, kJapanese[2],
                        kJapanese[3] + kJapanese[4]});
    // a side without text: every sentence stands beside an empty line
    QTest::newRow("one side empty") << kEnglish.mid(0, 2) << QStringList{} << kEnglish.mid(0, 2)
                                    << (QStringList{QString(), QString()});
}

void TestAutoAlign::alignsTheSentencePanes() {
    QFETCH(QStringList, a);
    QFETCH(QStringList, b);
    QFETCH(QStringList, alignedA);
    QFETCH(QStringList, alignedB);
    SetPanes(a, b);
    AutoAlign();
    QCOMPARE(LinesOf(E(1)), alignedA);
    QCOMPARE(LinesOf(E(2)), alignedB);
    // The window shows what the core proposes, marks and counts included.
    const qm::AlignResult core =
        qm::ProposeAlignment(PaneLines(Text(a)), PaneLines(Text(b)), nullptr);
    int doubtful = 0;
    QString marks;
    for (double c : core.confidence) {
        doubtful += ClassOf(c) == ConfidenceClass::Doubtful;
        marks += QStringLiteral(".SCD")[int(ClassOf(c))];
    }
    QCOMPARE(MarksOf(E(1), alignedA.size()), marks);
    QCOMPARE(MarksOf(E(2), alignedA.size()), marks);
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("Auto Align: %1 rows, %2 doubtful").arg(alignedA.size()).arg(doubtful));
    QVERIFY(!E(1)->isReadOnly());
    QVERIFY(!E(2)->isReadOnly());
    QVERIFY(Act("ExeAutoAlign")->isEnabled());
}

void TestAutoAlign::caretsKeepTheirRows_data() {
    QTest::addColumn<bool>("sync");
    QTest::addColumn<int>("focused");
    QTest::addColumn<int>("rowA");
    QTest::addColumn<int>("rowB");
    // carets apart, pane A in front: replacing A must not drag B's caret along
    QTest::newRow("apart, A leads") << false << 1 << 1 << 3;
    // the same with pane B in front
    QTest::newRow("apart, B leads") << false << 2 << 3 << 1;
    // synchronised carets stay together on their row
    QTest::newRow("synchronised") << true << 1 << 2 << 2;
    // Synclonize checked after the carets went apart: neither replacement moves the other caret
    QTest::newRow("synchronised, apart") << true << 1 << 1 << 3;
}

void TestAutoAlign::caretsKeepTheirRows() {
    QFETCH(bool, sync);
    QFETCH(int, focused);
    QFETCH(int, rowA);
    QFETCH(int, rowB);
    SetPanes(kEnglish, kJapanese);
    window->findChild<QCheckBox*>("CBSync")->setChecked(false);
    Focus(E(focused));
    E(1)->SetRow(rowA);
    E(2)->SetRow(rowB);
    window->findChild<QCheckBox*>("CBSync")->setChecked(sync);
    AutoAlign();
    QCOMPARE(E(1)->Row(), rowA);
    QCOMPARE(E(2)->Row(), rowB);
}

void TestAutoAlign::keyRunsIt_data() {
    QTest::addColumn<QString>("focus");
    // the key of a window-wide command: from a sentence pane...
    QTest::newRow("sentence pane") << "Editor1";
    // ...and from a delimiter box, which takes no text from it
    QTest::newRow("delimiter box") << "Edit3";
}

void TestAutoAlign::keyRunsIt() {
    QFETCH(QString, focus);
    SetPanes(kEnglish, kJapanese);
    auto* target = window->findChild<QWidget*>(focus);
    QVERIFY(target);
    target->setFocus();
    QVERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!window->AutoAligning(), 20000);
    QCOMPARE(LinesOf(E(2)).size(), 4);
    QCOMPARE(LinesOf(E(1)), kEnglish); // the key typed nothing into the pane
}

void TestAutoAlign::marksFollowEdits_data() {
    // Five lines marked S C D S C; an edit at the caret (row, column); the marks after it.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("marks");
    // typing into a line takes its mark, and only its mark
    QTest::newRow("type") << 2 << 3 << "x"
                          << "SC.SC.";
    // a line broken in two: neither half keeps the mark; later lines move down with theirs
    QTest::newRow("break a line") << 1 << 3 << "\r"
                                  << "S..DSC";
    // a new line put before a line: that line keeps its mark one row down
    QTest::newRow("line before") << 1 << 0 << "\r"
                                 << "S.CDSC";
    // a line joined to the next: the joined line has none; later lines move up
    QTest::newRow("join lines") << 1 << -1 << "\x7f"
                                << "S.SC..";
    // a whole line removed (Backspace at the start joins it to the line above): the line above
    // changed, the lines below keep their marks one row up
    QTest::newRow("backspace at start") << 3 << 0 << "\b"
                                        << "SC.C..";
}

void TestAutoAlign::marksFollowEdits() {
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QString, keys);
    QFETCH(QString, marks);
    const QStringList lines = {"alpha one", "beta two", "gamma three", "delta four", "eps five"};
    E(1)->SetWholeText(Text(lines));
    ConfidenceSymbols::Show(*E(1), {0.99, 0.7, 0.1, 0.95, 0.6});
    QCOMPARE(MarksOf(E(1), 6), QStringLiteral("SCDSC."));
    window->findChild<QCheckBox*>("CBGOTop")->setChecked(false);
    Focus(E(1));
    E(1)->SetRow(row);
    if (col < 0)
        E(1)->moveCursor(PaneCursor::EndOfBlock);
    else
        E(1)->SetCol(col);
    for (const QChar k : keys) {
        if (k == u'\r')
            QTest::keyClick(E(1), Qt::Key_Return);
        else if (k == u'\x7f')
            QTest::keyClick(E(1), Qt::Key_Delete);
        else if (k == u'\b')
            QTest::keyClick(E(1), Qt::Key_Backspace);
        else
            QTest::keyClicks(E(1), QString(k));
    }
    QCOMPARE(MarksOf(E(1), 6), marks);
    QCOMPARE(MarksOf(E(2), 2), QStringLiteral("..")); // the other pane has its own marks
}

void TestAutoAlign::wholeReplacementClearsMarks() {
    SetPanes(kEnglish, kJapanese);
    AutoAlign();
    QVERIFY(E(1)->HasLineMarkers());
    // DIVIDING replaces both panes: no mark survives, even on a line that reads the same.
    E(3)->SetWholeText(kEnglish[0] + QLatin1Char('\n'));
    E(4)->SetWholeText(kJapanese[0] + QLatin1Char('\n'));
    Act("ExeDivide")->trigger();
    QVERIFY(!E(1)->HasLineMarkers());
    QVERIFY(!E(2)->HasLineMarkers());
}

void TestAutoAlign::nextDoubtfulPair() {
    const QStringList lines = {"r0", "r1", "r2", "r3", "r4", "r5"};
    SetPanes(lines, lines);
    ConfidenceSymbols::Show(*E(1), {0.99, 0.1, 0.99, 0.99, 0.99, 0.99});
    ConfidenceSymbols::Show(*E(2), {0.99, 0.99, 0.99, 0.99, 0.2, 0.99});
    window->findChild<QCheckBox*>("CBSync")->setChecked(false);
    Focus(E(2));
    E(2)->SetRow(0);
    E(1)->SetRow(5);
    // from the row of the pane in front: a doubtful row of either side, then from the top
    const int expected[] = {1, 4, 1};
    for (const int row : expected) {
        QTest::keyClick(E(2), Qt::Key_F8);
        QCOMPARE(E(1)->Row(), row);
        QCOMPARE(E(2)->Row(), row);
        QCOMPARE(E(1)->Col(), 0);
    }
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("Next doubtful pair: from the top"));
    E(1)->ClearLineMarkers();
    E(2)->ClearLineMarkers();
    Act("ExeNextDoubtful")->trigger();
    QCOMPARE(E(2)->Row(), 1);
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("No doubtful pair"));
}

void TestAutoAlign::cancelLeavesPanesUnchanged() {
    SetPanes(kEnglish, kJapanese);
    const int undoSteps = E(1)->document()->availableUndoSteps();
    Act("ExeAutoAlign")->trigger();
    QVERIFY(window->AutoAligning());
    auto* cancel = window->findChild<QPushButton*>("AutoAlignCancel");
    QVERIFY(cancel->isVisible());
    QVERIFY(E(1)->isReadOnly());
    QVERIFY(!Act("ExeAutoAlign")->isEnabled());
    cancel->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window->AutoAligning(), 20000);
    QCOMPARE(LinesOf(E(1)), kEnglish);
    QCOMPARE(LinesOf(E(2)), kJapanese);
    QCOMPARE(E(1)->document()->availableUndoSteps(), undoSteps);
    QVERIFY(!E(1)->HasLineMarkers());
    QVERIFY(!cancel->isVisible());
    QVERIFY(!E(1)->isReadOnly());
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("Auto Align cancelled: the sentence panes are as they were"));
}

void TestAutoAlign::panesChangedMeanwhileAreKept() {
    SetPanes(kEnglish, kJapanese);
    Act("ExeAutoAlign")->trigger();
    // DIVIDING writes the sentence panes while the aligner works on their old lines.
    E(3)->SetWholeText(QStringLiteral("New text.\n"));
    Act("ExeDivide")->trigger();
    const QStringList divided = LinesOf(E(1));
    QVERIFY(divided.contains(QStringLiteral("New text.")));
    QTRY_VERIFY_WITH_TIMEOUT(!window->AutoAligning(), 20000);
    QCOMPARE(LinesOf(E(1)), divided);
    QVERIFY(!E(1)->HasLineMarkers());
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("Auto Align: the sentence panes changed meanwhile, so they were "
                            "left as they are"));
}

void TestAutoAlign::closingTheWindowWhileItRuns() {
    // Panes long enough that the aligner is still at work when the window goes.
    SetPanes(Repeated(kEnglish, 20000), Repeated(kJapanese, 20000));
    Act("ExeAutoAlign")->trigger();
    QVERIFY(window->AutoAligning());
    dialogs->saveAnswers.push_back(SaveAnswer::Discard); // the panes' unsaved text goes
    QVERIFY(window->close());
    QVERIFY(window->AutoAligning());
    // The window cancels the worker and waits for it: that returns, if not at once (the aligner
    // reads its items before it first looks whether it is cancelled).
    QElapsedTimer clock;
    clock.start();
    window.reset();
    QVERIFY2(clock.elapsed() < 60000, qPrintable(QString::number(clock.elapsed())));
    // Whatever the worker posted before it stopped goes with it.
    QTest::qWait(100);
}

void TestAutoAlign::panesShowTheSameRows() {
    SetPanes(Repeated(kEnglish, 15), Repeated(kJapanese, 15));
    Focus(E(1));
    for (int i = 0; i < 40; ++i) QTest::keyClick(E(1), Qt::Key_Down);
    AutoAlign();
    // Both panes show the same rows, with both carets on one row among them.
    const int row = E(1)->Row();
    QCOMPARE(E(2)->Row(), row);
    QCOMPARE(E(2)->FirstVisibleRow(), E(1)->FirstVisibleRow());
    QVERIFY(row >= E(1)->FirstVisibleRow() && row < E(1)->FirstVisibleRow() + E(1)->VisibleRows());
}

void TestAutoAlign::noteGoesWhenAPaneChanges_data() {
    QTest::addColumn<int>("pane");      // the sentence pane typed into
    QTest::addColumn<QString>("shown"); // a note shown after Auto Align's, if any
    QTest::addColumn<bool>("cleared");  // whether the status bar is empty afterwards
    // the counts of Auto Align no longer hold once either pane changes
    QTest::newRow("typing in A") << 1 << QString() << true;
    QTest::newRow("typing in B") << 2 << QString() << true;
    // a note shown since then stays
    QTest::newRow("another note") << 1 << QStringLiteral("Saved parallel.txt") << false;
}

void TestAutoAlign::noteGoesWhenAPaneChanges() {
    QFETCH(int, pane);
    QFETCH(QString, shown);
    QFETCH(bool, cleared);
    SetPanes(kEnglish, kJapanese);
    AutoAlign();
    QVERIFY(window->statusBar()->currentMessage().startsWith(QStringLiteral("Auto Align: 4 rows")));
    Focus(E(1)); // the caret moves: the note stays
    QTest::keyClick(E(1), Qt::Key_Down);
    QVERIFY(!window->statusBar()->currentMessage().isEmpty());
    if (!shown.isEmpty()) window->statusBar()->showMessage(shown);
    const QString before = window->statusBar()->currentMessage();
    Focus(E(pane));
    QTest::keyClick(E(pane), Qt::Key_X);
    QCOMPARE(window->statusBar()->currentMessage(), cleared ? QString() : before);
}

void TestAutoAlign::noteNamesTheChosenDictionary_data() {
    QTest::addColumn<QStringList>("b");
    QTest::addColumn<QString>("said"); // what the note says after the counts, {} the folder
    // English and Japanese: EDICT
    QTest::newRow("EDICT") << kJapanese
                           << QStringLiteral("; dictionary: {}/edict (English\u2013Japanese)");
    // English and Russian: FreeDict's dictionary is not installed
    QTest::newRow("none installed")
        << QStringList(4, QString::fromUtf8("\xd0\x9a\xd0\xbe\xd1\x88\xd0\xba\xd0\xb0 "
                                            "\xd1\x81\xd0\xbf\xd0\xb0\xd0\xbb\xd0\xb0."))
        << QStringLiteral("; no dictionary for English and Russian: {}/freedict-eng-rus.index is "
                          "missing (Debian package dict-freedict-eng-rus)"); // Кошка спала.
}

// With no dictionary set by hand, Auto Align chooses the installed one for the panes' languages
// and its note names it, or says why none fits.
void TestAutoAlign::noteNamesTheChosenDictionary() {
    QFETCH(QStringList, b);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString edict = dir.filePath(QStringLiteral("edict"));
    QFile file(edict);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\xbf\xde\xbd\xf1\xb4\xdb [\xa4\xc8\xa4\xb7\xa4\xe7\xa4\xab\xa4\xf3] "
               "/(n) library/\n"); // 図書館 [としょかん], EUC-JP
    file.close();
    window->SetAlignDictionaryPlaces(dir.path().toStdString(), edict.toStdString());
    SetPanes(kEnglish, b);
    AutoAlign();
    const QString note = window->statusBar()->currentMessage();
    QVERIFY2(note.startsWith(QStringLiteral("Auto Align: ")), qPrintable(note));
    QVERIFY2(note.endsWith(QString(said).replace(QStringLiteral("{}"), dir.path())),
             qPrintable(note));
}

QTEST_MAIN(TestAutoAlign)
#include "tst_AutoAlign.moc"
