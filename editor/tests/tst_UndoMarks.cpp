// Tests of the undo history with line marks: marks that come back with undo and go again with
// redo, and one history shared by two panes (host steps, fills of one group, a seeded random run).
#include "editor/TEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using namespace qm::gui;

namespace {

// The marks of a pane's lines, one character a line: the mark as a digit, "." for none.
QString MarksOf(const TEditor& pane) {
    QString s;
    for (const int mark : pane.LineMarks()) s += mark < 0 ? QChar(u'.') : QChar(u'0' + mark);
    return s;
}

// Gives the pane's lines the marks written as MarksOf writes them.
void Mark(TEditor& pane, const QString& marks) {
    std::vector<int> m;
    for (const QChar c : marks) m.push_back(c == u'.' ? -1 : c.digitValue());
    pane.SetLineMarks(0, m);
}

// Presses the keys at the pane: LF Return, BS Backspace, DEL Delete, SYN (Ctrl+V) paste, others
// typed.
void Press(TEditor& pane, const QString& keys) {
    for (const QChar key : keys) {
        if (key == u'\n')
            QTest::keyClick(&pane, Qt::Key_Return);
        else if (key == u'\b')
            QTest::keyClick(&pane, Qt::Key_Backspace);
        else if (key == u'\x7f')
            QTest::keyClick(&pane, Qt::Key_Delete);
        else if (key == u'\x16')
            pane.paste();
        else
            QTest::keyClicks(&pane, QString(key));
    }
}

// Lines "w<n>" for n from 0.
QString Words(int lines, const QString& word) {
    QString text;
    for (int i = 0; i < lines; ++i) text += word + QString::number(i) + u'\n';
    return text;
}

// Text and marks of both panes.
struct Snapshot {
    QString a, b;
    std::vector<int> marksA, marksB;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const TEditor& a, const TEditor& b) {
    return {a.document()->toPlainText(), b.document()->toPlainText(), a.LineMarks(), b.LineMarks()};
}

} // namespace

class TestUndoMarks : public QObject {
    Q_OBJECT
private slots:
    void marksComeBackWithUndo_data();
    void marksComeBackWithUndo();
    void blockEditsMarkOnlyTheirLines_data();
    void blockEditsMarkOnlyTheirLines();
    void markSymbolsComeFromTheHost();
    void sharedHistoryTakesBackTheLastEdit();
    void hostStepIsOneStep();
    void fillsOfOneGroupAreOneStep_data();
    void fillsOfOneGroupAreOneStep();
    void randomEditsUndoToEverySnapshot_data();
    void randomEditsUndoToEverySnapshot();
};

void TestUndoMarks::marksComeBackWithUndo_data() {
    // The pane holds "a0\na1\na2" with marks "012"; the selection goes from anchor to position,
    // then the keys are pressed (the clipboard holds "p\nq\nr").
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("edited"); // the edited mark, -1 none
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("marks"); // after the keys
    // a run of typing in a marked line takes its mark (or gives it the edited one)
    QTest::newRow("typing") << 4 << 4 << QStringLiteral("xyz") << -1
                            << QStringLiteral("a0\naxyz1\na2") << QStringLiteral("0.2");
    QTest::newRow("typing, edited") << 4 << 4 << QStringLiteral("xyz") << 9
                                    << QStringLiteral("a0\naxyz1\na2") << QStringLiteral("092");
    // Return in a marked line: both halves are edited
    QTest::newRow("Return") << 4 << 4 << QStringLiteral("\n") << -1
                            << QStringLiteral("a0\na\n1\na2") << QStringLiteral("0..2");
    QTest::newRow("Return, edited") << 4 << 4 << QStringLiteral("\n") << 9
                                    << QStringLiteral("a0\na\n1\na2") << QStringLiteral("0992");
    // a selection over three marked lines deleted: one line is left
    QTest::newRow("deleted lines")
        << 1 << 7 << QStringLiteral("\x7f") << -1 << QStringLiteral("a2") << QStringLiteral(".");
    QTest::newRow("deleted lines, edited")
        << 1 << 7 << QStringLiteral("\x7f") << 9 << QStringLiteral("a2") << QStringLiteral("9");
    // Backspace at a line's start joins it to the line before
    QTest::newRow("joined") << 3 << 3 << QStringLiteral("\b") << 9 << QStringLiteral("a0a1\na2")
                            << QStringLiteral("92");
    // a paste of three lines over one
    QTest::newRow("paste") << 3 << 5 << QStringLiteral("\x16") << -1
                           << QStringLiteral("a0\np\nq\nr\na2") << QStringLiteral("0...2");
    QTest::newRow("paste, edited") << 3 << 5 << QStringLiteral("\x16") << 9
                                   << QStringLiteral("a0\np\nq\nr\na2") << QStringLiteral("09992");
}

void TestUndoMarks::marksComeBackWithUndo() {
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(QString, keys);
    QFETCH(int, edited);
    QFETCH(QString, text);
    QFETCH(QString, marks);
    const QString start = QStringLiteral("a0\na1\na2");
    TEditor pane;
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    QApplication::clipboard()->setText(QStringLiteral("p\nq\nr"));
    pane.SetWholeText(start);
    Mark(pane, QStringLiteral("012"));
    pane.SetEditedMark(edited);
    pane.setFocus();
    pane.SelectRange(anchor, position);
    Press(pane, keys);
    QCOMPARE(pane.WholeText(), text);
    QCOMPARE(MarksOf(pane), marks);
    QCOMPARE(pane.document()->availableUndoSteps(), 1);
    // Undo gives back the text and the marks it took, redo the edit's; and again.
    for (int round = 0; round < 2; ++round) {
        QSignalSpy told(&pane, &TEditor::marksChanged);
        pane.undo();
        QCOMPARE(pane.WholeText(), start);
        QCOMPARE(MarksOf(pane), QStringLiteral("012"));
        QCOMPARE(told.count(), 1);
        pane.redo();
        QCOMPARE(pane.WholeText(), text);
        QCOMPARE(MarksOf(pane), marks);
    }
}

void TestUndoMarks::blockEditsMarkOnlyTheirLines_data() {
    // Blank lines deleted in one edit block, as Delete Blank lines does; the lines between them
    // are not edited and keep their marks.
    QTest::addColumn<bool>("backward"); // from the end, else from the start
    QTest::addColumn<int>("edited");
    QTest::newRow("backward") << true << -1;
    QTest::newRow("backward, edited") << true << 9;
    QTest::newRow("forward") << false << -1;
    QTest::newRow("forward, edited") << false << 9;
}

void TestUndoMarks::blockEditsMarkOnlyTheirLines() {
    QFETCH(bool, backward);
    QFETCH(int, edited);
    TEditor pane;
    pane.SetWholeText(QStringLiteral("a\n\nb\n\nc\n\nd"));
    Mark(pane, QStringLiteral("0415263"));
    pane.SetEditedMark(edited);
    PaneDocument* doc = pane.document();
    PaneCursor c(doc);
    c.beginEditBlock();
    for (int b = backward ? doc->blockCount() - 2 : 0; b >= 0 && b < doc->blockCount() - 1;) {
        if (doc->blockLength(b) == 1) {
            c.setPosition(doc->blockPosition(b));
            c.setPosition(doc->blockPosition(b) + 1, PaneCursor::KeepAnchor);
            c.removeSelectedText();
            if (!backward) continue;
        }
        b += backward ? -1 : 1;
    }
    c.endEditBlock();
    QCOMPARE(pane.WholeText(), QStringLiteral("a\nb\nc\nd"));
    QCOMPARE(MarksOf(pane), QStringLiteral("0123"));
    pane.undo();
    QCOMPARE(pane.WholeText(), QStringLiteral("a\n\nb\n\nc\n\nd"));
    QCOMPARE(MarksOf(pane), QStringLiteral("0415263"));
    pane.redo();
    QCOMPARE(MarksOf(pane), QStringLiteral("0123"));
}

void TestUndoMarks::markSymbolsComeFromTheHost() {
    // Mark 7 drawn as symbol 1 looks as mark 1 drawn as itself; a mark drawn as a negative symbol
    // as no mark at all.
    const std::vector<MarkerSymbol> symbols{{MarkerShape::Dot, Qt::blue},
                                            {MarkerShape::Diamond, Qt::red}};
    TEditor plain, hosted;
    for (TEditor* pane : {&plain, &hosted}) {
        pane->resize(300, 120);
        pane->SetLineNumbers(true);
        pane->SetLeftMargin(16);
        pane->SetMarkerSymbols(symbols);
        pane->SetWholeText(QStringLiteral("a\nb\nc"));
        pane->show();
        QVERIFY(QTest::qWaitForWindowExposed(pane));
    }
    plain.SetLineMarks(0, {1, -1, 0});
    hosted.SetMarkerSymbolOf([](int mark) { return mark == 7 ? 1 : mark == 8 ? -1 : 0; });
    hosted.SetLineMarks(0, {7, 8, 3});
    QCOMPARE(hosted.LineMarker(0), 7);
    QCOMPARE(hosted.grab().toImage(), plain.grab().toImage());
}

void TestUndoMarks::sharedHistoryTakesBackTheLastEdit() {
    QWidget window;
    auto* a = new TEditor(&window);
    auto* b = new TEditor(&window);
    a->SetWholeText(QStringLiteral("one\ntwo"));
    b->SetWholeText(QStringLiteral("uno\ndos"));
    a->ShareUndoHistory(*b);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Typing in A, then B, then A again: three steps, the last run of A not joined to the first.
    a->setFocus();
    a->SelectRange(3, 3);
    QTest::keyClicks(a, QStringLiteral("x"));
    b->setFocus();
    b->SelectRange(7, 7);
    QTest::keyClicks(b, QStringLiteral("y"));
    a->setFocus();
    QTest::keyClicks(a, QStringLiteral("z"));
    QCOMPARE(a->WholeText(), QStringLiteral("onexz\ntwo"));
    QCOMPARE(b->document()->availableUndoSteps(), 3);
    // Undo in B takes back A's last edit and puts A's caret where it was.
    a->SelectRange(0, 0);
    b->undo();
    QCOMPARE(a->WholeText(), QStringLiteral("onex\ntwo"));
    QCOMPARE(b->WholeText(), QStringLiteral("uno\ndosy"));
    QCOMPARE(a->textCursor().position(), 4);
    b->undo();
    QCOMPARE(b->WholeText(), QStringLiteral("uno\ndos"));
    a->undo();
    QCOMPARE(a->WholeText(), QStringLiteral("one\ntwo"));
    QVERIFY(!b->document()->isUndoAvailable());
    for (int i = 0; i < 3; ++i) b->redo();
    QCOMPARE(a->WholeText(), QStringLiteral("onexz\ntwo"));
    QCOMPARE(b->WholeText(), QStringLiteral("uno\ndosy"));
    QVERIFY(!a->document()->isRedoAvailable());
}

void TestUndoMarks::hostStepIsOneStep() {
    TEditor a, b;
    a.ShareUndoHistory(b);
    a.SetWholeText(QStringLiteral("a0\na1\na2"));
    b.SetWholeText(QStringLiteral("b0\nb1\nb2"));
    Mark(a, QStringLiteral("111"));
    Mark(b, QStringLiteral("1.1"));
    const Snapshot before = Take(a, b);
    b.BeginStep();
    PaneCursor c(a.document(), 3);
    c.insertText(QStringLiteral("new\n")); // a line put before a1
    a.SetLineMarks(0, {2, 3});
    b.SetLineMarker(1, 4);
    b.SetWholeText(QStringLiteral("x\ny"), true);
    b.SetLineMarker(0, 5);
    b.EndStep();
    const Snapshot after = Take(a, b);
    QCOMPARE(MarksOf(a), QStringLiteral("2311"));
    QCOMPARE(MarksOf(b), QStringLiteral("5."));
    QCOMPARE(a.document()->availableUndoSteps(), 1);
    QSignalSpy toldA(&a, &TEditor::marksChanged);
    QSignalSpy toldB(&b, &TEditor::marksChanged);
    a.undo();
    QCOMPARE(Take(a, b), before);
    QCOMPARE(toldA.count(), 1);
    QCOMPARE(toldB.count(), 1);
    QVERIFY(!b.document()->isUndoAvailable());
    b.redo();
    QCOMPARE(Take(a, b), after);
    QVERIFY(!a.document()->isRedoAvailable());
}

void TestUndoMarks::fillsOfOneGroupAreOneStep_data() {
    QTest::addColumn<int>("lines");     // of each fill's text
    QTest::addColumn<bool>("hostStep"); // the fills started within a step of the host's, no group
    QTest::addColumn<bool>("wait");     // until the fills are done before the undo
    // texts shown at once: the first fill's step is recorded before the second starts
    QTest::newRow("at once") << 10 << false << true;
    // texts that come in steps, both fills under way together
    QTest::newRow("in steps") << 30000 << false << true;
    // an undo while they run completes them first
    QTest::newRow("undo while filling") << 30000 << false << false;
    // a step of the host's takes fills that end after it
    QTest::newRow("host step") << 30000 << true << true;
}

void TestUndoMarks::fillsOfOneGroupAreOneStep() {
    QFETCH(int, lines);
    QFETCH(bool, hostStep);
    QFETCH(bool, wait);
    TEditor a, b;
    a.ShareUndoHistory(b);
    a.SetWholeText(QStringLiteral("old a0\nold a1"));
    b.SetWholeText(QStringLiteral("old b0"));
    Mark(a, QStringLiteral("12"));
    Mark(b, QStringLiteral("3"));
    const Snapshot before = Take(a, b);
    const int group = hostStep ? 0 : 7;
    // A mark for each line, the empty one after the last break too.
    std::vector<int> marksA(std::size_t(lines + 1), 4), marksB(std::size_t(lines + 1), 5);
    marksA.back() = marksB.back() = -1;
    marksB[1] = -1;
    const QString words[] = {QString(), QStringLiteral("a"), QStringLiteral("c")};
    // Twice, as the window aligns twice: each pair is one step of its own.
    for (int round = 1; round <= 2; ++round) {
        if (hostStep) a.BeginStep();
        if (hostStep) a.SetLineMarker(0, 6);
        a.SetWholeTextInSteps(Words(lines, words[round]), {0, 0, true, marksA, group});
        b.SetWholeTextInSteps(Words(lines, QStringLiteral("b")), {0, 0, true, marksB, group});
        // A mark set on a line a fill has shown: the fill's step gives back the one before it.
        if (hostStep) b.SetLineMarker(0, 8);
        if (hostStep) a.EndStep();
        QVERIFY(lines < 1000 || a.Filling());
        QTRY_VERIFY(!a.Filling() && !b.Filling());
    }
    const Snapshot after = Take(a, b);
    QCOMPARE(after.marksA, marksA);
    if (hostStep) marksB[0] = 8;
    QCOMPARE(after.marksB, marksB);
    QCOMPARE(b.document()->availableUndoSteps(), 2);
    // The first round again, the second under way when the undo comes.
    a.undo();
    const Snapshot between = Take(a, b);
    QCOMPARE(between.a, Words(lines, QStringLiteral("a")));
    a.redo();
    QCOMPARE(Take(a, b), after);
    if (!wait) {
        a.SetWholeTextInSteps(QStringLiteral("third\n").repeated(lines), {0, 0, true, {}, group});
        b.SetWholeTextInSteps(QStringLiteral("third\n").repeated(lines), {0, 0, true, {}, group});
        QVERIFY(a.Filling() && b.Filling());
        b.undo();
        QVERIFY(!a.Filling() && !b.Filling());
        QCOMPARE(Take(a, b), after);
    }
    b.undo();
    QCOMPARE(Take(a, b), between);
    b.undo();
    QCOMPARE(Take(a, b), before);
    QVERIFY(!a.document()->isUndoAvailable());
    a.redo();
    QCOMPARE(Take(a, b), between);
}

void TestUndoMarks::randomEditsUndoToEverySnapshot_data() {
    QTest::addColumn<quint32>("seed");
    QTest::newRow("1") << quint32(1);
    QTest::newRow("2") << quint32(2);
    QTest::newRow("3") << quint32(3);
    QTest::newRow("4") << quint32(4);
}

void TestUndoMarks::randomEditsUndoToEverySnapshot() {
    // Random edits, marks and steps of both panes; after each, the texts and marks.  Undo all
    // the way back must give every snapshot, and redo all the way forward again.
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    QWidget window;
    auto* a = new TEditor(&window);
    auto* b = new TEditor(&window);
    a->ShareUndoHistory(*b);
    a->SetEditedMark(9);
    a->SetWholeText(Words(6, QStringLiteral("a")));
    b->SetWholeText(Words(6, QStringLiteral("b")));
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const auto pick = [&](int n) { return int(random.bounded(quint32(std::max(1, n)))); };
    const auto anyText = [&] {
        static const QString pieces[] = {QStringLiteral("x"), QStringLiteral("\n"),
                                         QStringLiteral("yz\n"), QStringLiteral("q\nr\ns")};
        QString s;
        for (int i = pick(3); i > 0; --i) s += pieces[pick(4)];
        return s;
    };
    const auto anyMarks = [&](TEditor& pane) {
        std::vector<int> marks(std::size_t(pick(4) + 1));
        for (int& m : marks) m = pick(5) - 1;
        pane.SetLineMarks(pick(pane.document()->blockCount()), marks);
    };
    const auto anyEdit = [&](TEditor& pane) {
        const int size = pane.document()->characterCount();
        pane.SelectRange(pick(size), pick(size));
        pane.ReplaceSelection(anyText());
    };
    std::vector<Snapshot> shots{Take(*a, *b)};
    for (int op = 0; op < 60; ++op) {
        TEditor& pane = pick(2) ? *a : *b;
        switch (pick(5)) {
        case 0: anyEdit(pane); break;
        case 1: { // keys typed at a random place, run on when the last run was there
            pane.setFocus();
            if (pick(2)) {
                const int at = pick(pane.document()->characterCount());
                pane.SelectRange(at, at);
            }
            Press(pane, QStringList{QStringLiteral("xy"), QStringLiteral("\b\b"),
                                    QStringLiteral("\n"), QStringLiteral("\x7f")}[pick(4)]);
            break;
        }
        case 2: { // a step of the host's over both panes
            a->BeginStep();
            for (int n = pick(4) + 1; n > 0; --n) {
                TEditor& p = pick(2) ? *a : *b;
                if (pick(3) == 0)
                    anyMarks(p);
                else if (pick(5) == 0)
                    p.SetWholeText(anyText(), true);
                else
                    anyEdit(p);
            }
            a->EndStep();
            break;
        }
        case 3: { // a pair of fills of one group, with their marks
            for (TEditor* p : {a, b}) {
                const QString text = Words(pick(5) + 1, QStringLiteral("f"));
                std::vector<int> marks(std::size_t(text.count(u'\n') + 1));
                for (int& m : marks) m = pick(4) - 1;
                p->SetWholeTextInSteps(text, {0, 0, true, marks, 3});
            }
            break;
        }
        default: { // marks within a step of their own
            pane.BeginStep();
            anyMarks(pane);
            pane.EndStep();
            break;
        }
        }
        const int steps = a->document()->availableUndoSteps();
        QVERIFY(steps == int(shots.size()) || steps == int(shots.size()) - 1);
        if (steps == int(shots.size()))
            shots.push_back(Take(*a, *b));
        else
            shots.back() = Take(*a, *b); // joined the last step, or changed nothing
    }
    QVERIFY(shots.size() > 20);
    for (int i = int(shots.size()) - 2; i >= 0; --i) {
        (i % 2 ? a : b)->undo();
        QCOMPARE(Take(*a, *b), shots[std::size_t(i)]);
    }
    QVERIFY(!a->document()->isUndoAvailable());
    for (std::size_t i = 1; i < shots.size(); ++i) {
        (i % 2 ? b : a)->redo();
        QCOMPARE(Take(*a, *b), shots[i]);
    }
}

QTEST_MAIN(TestUndoMarks)
#include "tst_UndoMarks.moc"
