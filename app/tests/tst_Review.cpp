// Tests of the review of the rows: Confirm Row and Confirm All Above with their undo in either
// pane, statuses through edits and undo, Next Unconfirmed and Next doubtful pair past confirmed
// rows, Auto Align as one step of both panes, Re-align Selection around confirmed rows, and the
// counts in the status bar.
#include "ConfidenceSymbols.h"
#include "PaneText.h"
#include "PaneTexts.h"
#include "ReviewMarks.h"
#include "TempSettingsHome.h"
#include "WindowTestBase.h"
#include "project/Realign.h"

#include <QCheckBox>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <cmath>

using namespace qm;
using namespace qm::gui;
using namespace qm::gui::test;

static qm::gui::test::TempSettingsHome settingsHome;

namespace {

// The statuses of the rows: A auto, C confirmed, E edited.
QString Statuses(const std::vector<RowReview>& rows) {
    QString s;
    for (const RowReview& r : rows) s += QStringLiteral("ACE")[int(r.status)];
    return s;
}

} // namespace

class TestReview : public qm::gui::test::WindowTestBase {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void confirmRowIsOneStepOfBothPanes();
    void confirmAllAbove();
    void statusesThroughEditsAndUndo();
    void nextRowsSkipConfirmedOnes();
    void autoAlignIsOneStepOfBothPanes();
    void realignKeepsConfirmedRows_data();
    void realignKeepsConfirmedRows();
    void nothingToRealign();
    void statusBarCountsTheRows();

private:
    // Rows r0 .. r5 in both panes, auto with these confidences.
    void MarkedRows(const std::vector<double>& confidence) {
        QStringList lines;
        for (std::size_t i = 0; i < confidence.size(); ++i) lines << QStringLiteral("r%1").arg(i);
        E(1)->SetWholeText(Text(lines));
        E(2)->SetWholeText(Text(lines));
        ConfidenceSymbols::Show(*E(1), confidence);
        ConfidenceSymbols::Show(*E(2), confidence);
        window->findChild<QCheckBox*>("CBSync")->setChecked(false);
    }
    void Key(TEditor* pane, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Focus(pane);
        QTest::keyClick(pane, key, modifiers);
    }
    void WaitForAligner() { QTRY_VERIFY_WITH_TIMEOUT(!window->AutoAligning(), 20000); }
};

void TestReview::init() {
    OpenWindow([](TQuillmesh& w) { w.SetAlignDictionaryPath({}); });
}

void TestReview::cleanup() {
    CloseWindow();
}

void TestReview::confirmRowIsOneStepOfBothPanes() {
    MarkedRows({0.99, 0.1, 0.7, 0.99});
    const std::vector<RowReview> before = window->RowReviews();
    Focus(E(1));
    E(1)->SetRow(1);
    Key(E(1), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(Statuses(window->RowReviews()), QStringLiteral("ACAA"));
    QCOMPARE(window->RowReviews()[1].confidence, before[1].confidence); // kept with the status
    QCOMPARE(E(1)->Row(), 2); // on to the next row, both carets
    QCOMPARE(E(2)->Row(), 2);
    QCOMPARE(LinesOf(E(1)), LinesOf(E(2))); // no text changed
    // One undo in the other pane takes the confirmation back in both; redo puts it back.
    Key(E(2), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window->RowReviews(), before);
    Key(E(1), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(Statuses(window->RowReviews()), QStringLiteral("ACAA"));
}

void TestReview::confirmAllAbove() {
    MarkedRows({0.99, 0.1, 0.7, 0.99, 0.5});
    Focus(E(2));
    E(2)->SetRow(3);
    Key(E(2), Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(Statuses(window->RowReviews()), QStringLiteral("CCCAA"));
    QCOMPARE(E(2)->Row(), 3);
    Key(E(1), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Statuses(window->RowReviews()), QStringLiteral("AAAAA"));
}

void TestReview::statusesThroughEditsAndUndo() {
    MarkedRows({0.99, 0.1, 0.7});
    Focus(E(1));
    E(1)->SetRow(0);
    Key(E(1), Qt::Key_Return, Qt::ControlModifier); // row 0 confirmed
    // Typing into a confirmed line makes its row edited; the other rows keep theirs.
    E(1)->SetRow(0);
    E(1)->SetCol(2);
    QTest::keyClicks(E(1), QStringLiteral("xy"));
    QCOMPARE(Statuses(window->RowReviews()), QStringLiteral("EAA"));
    QCOMPARE(E(1)->Lines().Strings(0), QStringLiteral("r0xy"));
    // A new line splits a row: the new lines are edited, the rows below move down in pane A.
    QTest::keyClick(E(1), Qt::Key_Return);
    QCOMPARE(window->RowReviews()[1].status, RowStatus::Edited);
    // Undo in pane B: the typing goes and the row is confirmed again, text and status together.
    Key(E(2), Qt::Key_Z, Qt::ControlModifier);
    Key(E(2), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(LinesOf(E(1)), (QStringList{"r0", "r1", "r2"}));
    QCOMPARE(Statuses(window->RowReviews()), QStringLiteral("CAA"));
}

void TestReview::nextRowsSkipConfirmedOnes() {
    MarkedRows({0.99, 0.1, 0.99, 0.99, 0.2, 0.99});
    Focus(E(1));
    E(1)->SetRow(1);
    Key(E(1), Qt::Key_Return, Qt::ControlModifier); // the doubtful row 1 confirmed
    E(1)->SetRow(0);
    E(2)->SetRow(0);
    // Next doubtful pair passes the confirmed row 1; from the top again it finds row 4 again.
    for (const int row : {4, 4}) {
        Key(E(1), Qt::Key_F8);
        QCOMPARE(E(1)->Row(), row);
        QCOMPARE(E(2)->Row(), row);
    }
    // Next Unconfirmed: every row but row 1, then from the top.
    E(1)->SetRow(0);
    for (const int row : {2, 3, 4, 5, 0, 2}) {
        Key(E(1), Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(E(1)->Row(), row);
    }
    // Everything confirmed: a note and no move.
    E(1)->SetRow(5);
    Key(E(1), Qt::Key_Return, Qt::ControlModifier);
    Key(E(1), Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    E(1)->SetRow(2);
    Key(E(1), Qt::Key_F8, Qt::ShiftModifier);
    QCOMPARE(E(1)->Row(), 2);
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Every row is confirmed"));
}

void TestReview::autoAlignIsOneStepOfBothPanes() {
    E(1)->SetWholeText(Text(kEnglish), true);
    E(2)->SetWholeText(Text(kJapanese), true);
    window->ExeAutoAlignExecute();
    WaitForAligner();
    const QStringList alignedA = LinesOf(E(1)), alignedB = LinesOf(E(2));
    const std::vector<RowReview> aligned = window->RowReviews();
    QCOMPARE(alignedB.size(), 4);
    // One Ctrl+Z in pane B takes both panes back, marks and all; one redo in A puts both back.
    Key(E(2), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(LinesOf(E(1)), kEnglish);
    QCOMPARE(LinesOf(E(2)), kJapanese);
    QVERIFY(!E(1)->HasLineMarkers() && !E(2)->HasLineMarkers());
    Key(E(1), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(LinesOf(E(1)), alignedA);
    QCOMPARE(LinesOf(E(2)), alignedB);
    QCOMPARE(window->RowReviews(), aligned);
}

void TestReview::realignKeepsConfirmedRows_data() {
    QTest::addColumn<QStringList>("a");
    QTest::addColumn<QStringList>("b");
    QTest::addColumn<bool>("finalBreak");
    QTest::addColumn<QString>("confirmed"); // C: the row is confirmed before the re-alignment
    QTest::addColumn<int>("caret");
    // the first two rows right and confirmed, the rest out of step below them
    QTest::newRow("confirmed above") << kEnglish << kJapanese << true << "CC" << 3;
    // a confirmed row below the stretch, in panes without a final line break
    QTest::newRow("confirmed below, no final break")
        << kEnglish << kJapanese << false << "...C" << 0;
    // a shorter pane A, which gets lines past its end
    QTest::newRow("shorter pane") << kEnglish.mid(0, 2) << kJapanese << true << "C" << 3;
}

void TestReview::realignKeepsConfirmedRows() {
    QFETCH(QStringList, a);
    QFETCH(QStringList, b);
    QFETCH(bool, finalBreak);
    QFETCH(QString, confirmed);
    QFETCH(int, caret);
    const auto text = [&](const QStringList& lines) {
        return finalBreak ? Text(lines) : lines.join(QLatin1Char('\n'));
    };
    E(1)->SetWholeText(text(a), true);
    E(2)->SetWholeText(text(b), true);
    const int confirmedMark = ReviewMarks::MarkOf({RowStatus::Confirmed, std::nullopt});
    for (int row = 0; row < confirmed.size(); ++row)
        if (confirmed[row] == u'C')
            for (TEditor* pane : {E(1), E(2)})
                if (row < pane->document()->blockCount()) pane->SetLineMarker(row, confirmedMark);
    const QString beforeA = E(1)->WholeText(), beforeB = E(2)->WholeText();
    const std::vector<RowReview> rows = window->RowReviews();
    // What the core makes of the same rows.
    const std::array<LineList, 2> panes = {PaneLines(beforeA), PaneLines(beforeB)};
    AlignProject expected;
    expected.panes = panes;
    expected.rows = rows;
    ApplyReplacement(expected, Realign(panes, rows, RealignSpan(rows, caret, caret), nullptr));
    // The panes keep confidences to six decimals.
    for (RowReview& row : expected.rows)
        if (row.confidence) row.confidence = std::round(*row.confidence * 1e6) / 1e6;

    Focus(E(1));
    E(1)->SetRow(caret);
    Key(E(1), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    WaitForAligner();
    QCOMPARE(PaneLines(E(1)->WholeText()).Text(), expected.panes[0].Text());
    QCOMPARE(PaneLines(E(2)->WholeText()).Text(), expected.panes[1].Text());
    QCOMPARE(Statuses(window->RowReviews()), Statuses(expected.rows)); // no neighbour edited
    QCOMPARE(window->RowReviews(), expected.rows);
    // One undo in the other pane: the rows as they were, statuses too.
    Key(E(2), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(E(1)->WholeText(), beforeA);
    QCOMPARE(E(2)->WholeText(), beforeB);
    QCOMPARE(window->RowReviews(), rows);
}

void TestReview::nothingToRealign() {
    MarkedRows({0.9, 0.9, 0.9});
    Focus(E(1));
    E(1)->SetRow(3);
    Key(E(1), Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    E(1)->SetRow(1);
    const QString before = E(1)->WholeText();
    Key(E(1), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    WaitForAligner();
    QCOMPARE(E(1)->WholeText(), before);
    QVERIFY(
        window->statusBar()->currentMessage().startsWith(QStringLiteral("Nothing to re-align")));
}

void TestReview::statusBarCountsTheRows() {
    MarkedRows({0.99, 0.1, 0.7, 0.99, 0.2});
    Focus(E(1));
    E(1)->SetRow(0);
    Key(E(1), Qt::Key_Return, Qt::ControlModifier);
    const auto* counts = window->findChild<QLabel*>(QStringLiteral("ReviewCounts"));
    QVERIFY(counts);
    QTRY_COMPARE(counts->text(), QStringLiteral("5 rows: 1 confirmed, 4 auto, 2 doubtful"));
    // The caret went on to the doubtful row 1: typing there makes it edited.
    QCOMPARE(E(1)->Row(), 1);
    QTest::keyClicks(E(1), QStringLiteral("x"));
    QTRY_COMPARE(counts->text(),
                 QStringLiteral("5 rows: 1 confirmed, 3 auto, 1 doubtful, 1 edited"));
}

QTEST_MAIN(TestReview)
#include "tst_Review.moc"
