// Tests of the pane widget: its line-list rules, cell caret, scrolling and events.
#include "editor/CharCells.h"
#include "editor/HtmlFountain.h"
#include "editor/PaneFont.h"
#include "editor/RowBreaks.h"
#include "editor/RowMap.h"
#include "editor/TEditor.h"
#include "editor/TEditorProp.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDialog>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <QTextLayout>

using namespace qm::gui;

namespace {

QStringList LinesOf(TEditor& pane) {
    QStringList lines;
    for (int i = 0; i < pane.Lines().Count(); ++i) lines << pane.Lines().Strings(i);
    return lines;
}

QString NumberedLines(int n) {
    QStringList lines;
    for (int i = 1; i <= n; ++i) lines << QStringLiteral("line %1 with some text").arg(i);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace

class TestTEditor : public QObject {
    Q_OBJECT
private slots:
    void lineList_data();
    void lineList();
    void deleteLines();
    void caretCells_data();
    void caretCells();
    void setRowLimitsAndKeepsColumn();
    void oneThirdRule();
    void scrollOneLineKeepsCaret();
    void caretMovedOnlyWithFocus();
    void keyDownComesFirst();
    void reservedKeysGoToTheHost_data();
    void markersFollowTheirLines_data();
    void markersFollowTheirLines();
    void reservedKeysGoToTheHost();
    void stepwiseFill();
    void stepwiseFillAsOneUndoStep();
    void rowMapFollowsChanges_data();
    void rowMapFollowsChanges();
    void rowsFitTheViewport_data();
    void rowsFitTheViewport();
    void fontDialogStartsFromThePaneFont();
    void longUnbreakableRunsBreakAnywhere();
    void colouringFollowsEdits();
    void sourceWrap_data();
    void sourceWrap();
    void longLineIsNeverLaidOutWhole_data();
    void longLineIsNeverLaidOutWhole();
    void longLineColumns();
    void caretMovesByDisplayRows();
    void typingAndUndo();
    void runsOfKeysUndoAsOneStep_data();
    void runsOfKeysUndoAsOneStep();
    void coloursAreThePanesOwn_data();
    void coloursAreThePanesOwn();
    void inputMethod();
    void accessibleText();
};

void TestTEditor::lineList_data() {
    QTest::addColumn<QString>("start");    // text set first, "\r\n" separated
    QTest::addColumn<QStringList>("adds"); // then added one by one
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("text");
    // adding to an empty pane gives one line with its break
    QTest::newRow("add to empty") << QString() << QStringList{QStringLiteral("x")}
                                  << QStringList{QStringLiteral("x")} << QStringLiteral("x\r\n");
    // an empty string adds one empty line
    QTest::newRow("add empty") << QString() << QStringList{QString()} << QStringList{QString()}
                               << QStringLiteral("\r\n");
    // a string holding CR LF adds one line per segment; a final CR LF adds an empty line
    QTest::newRow("add segments") << QString() << QStringList{QStringLiteral("a\r\nb\r\n")}
                                  << QStringList{QStringLiteral("a"), QStringLiteral("b"),
                                                 QString()}
                                  << QStringLiteral("a\r\nb\r\n\r\n");
    // text without a final break leaves its last line open
    QTest::newRow("open last") << QStringLiteral("a\r\nb") << QStringList{}
                               << QStringList{QStringLiteral("a"), QStringLiteral("b")}
                               << QStringLiteral("a\r\nb");
    // after an open last line a break comes first and the new line is the open one
    QTest::newRow("add after open")
        << QStringLiteral("a\r\nb") << QStringList{QStringLiteral("c")}
        << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}
        << QStringLiteral("a\r\nb\r\nc");
    // a final break adds no empty line
    QTest::newRow("closed last") << QStringLiteral("a\r\nb\r\n") << QStringList{QStringLiteral("c")}
                                 << QStringList{QStringLiteral("a"), QStringLiteral("b"),
                                                QStringLiteral("c")}
                                 << QStringLiteral("a\r\nb\r\nc\r\n");
    // CR, LF and CR LF all break when the text is set
    QTest::newRow("any break") << QStringLiteral("a\rb\nc\r\nd") << QStringList{}
                               << QStringList{QStringLiteral("a"), QStringLiteral("b"),
                                              QStringLiteral("c"), QStringLiteral("d")}
                               << QStringLiteral("a\r\nb\r\nc\r\nd");
    QTest::newRow("empty") << QString() << QStringList{} << QStringList{} << QString();
}

void TestTEditor::lineList() {
    QFETCH(QString, start);
    QFETCH(QStringList, adds);
    QFETCH(QStringList, lines);
    QFETCH(QString, text);
    TEditor pane;
    pane.Lines().SetText(start);
    for (const QString& s : adds) pane.Lines().Add(s);
    QCOMPARE(LinesOf(pane), lines);
    QCOMPARE(pane.Lines().Count(), lines.size());
    QCOMPARE(pane.Lines().Text(), text);
}

void TestTEditor::deleteLines() {
    TEditor pane;
    pane.Lines().SetText(QStringLiteral("a\r\nb\r\nc"));
    pane.Lines().Delete(7); // out of range: ignored
    pane.Lines().Delete(-1);
    QCOMPARE(pane.Lines().Count(), 3);
    pane.Lines().Delete(0); // later lines move up
    QCOMPARE(LinesOf(pane), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    pane.Lines().Delete(1); // the open last line: the line before becomes the open one
    QCOMPARE(pane.Lines().Text(), QStringLiteral("b"));
    pane.Lines().SetText(QStringLiteral("a\r\nb\r\n"));
    pane.Lines().Delete(1); // a closed last line: the line before keeps its break
    QCOMPARE(pane.Lines().Text(), QStringLiteral("a\r\n"));
    pane.Lines().Delete(0);
    QCOMPARE(pane.Lines().Count(), 0);
    pane.Lines().Add(QStringLiteral("x"));
    pane.Lines().Clear();
    QCOMPARE(pane.Lines().Count(), 0);
    QCOMPARE(pane.Lines().Text(), QString());
}

void TestTEditor::caretCells_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("position"); // characters before the caret
    QTest::addColumn<int>("col");
    QTest::newRow("start") << QStringLiteral("abc") << 0 << 0;
    QTest::newRow("after five") << QStringLiteral("abcdefg") << 5 << 5;
    QTest::newRow("after kanji") << QString::fromUtf8("日本語です") << 3 << 6;
    QTest::newRow("after tab") << QString::fromUtf8("あ\tb") << 2 << 8;
    QTest::newRow("end") << QString::fromUtf8("a日") << 2 << 3;
}

void TestTEditor::caretCells() {
    QFETCH(QString, line);
    QFETCH(int, position);
    QFETCH(int, col);
    TEditor pane;
    pane.SetWholeText(QStringLiteral("first\n") + line + QStringLiteral("\n"));
    PaneCursor c(pane.document(), pane.document()->blockPosition(1) + position);
    pane.setTextCursor(c);
    QCOMPARE(pane.Row(), 1);
    QCOMPARE(pane.Col(), col);
    // writing the column puts the caret back on the same cell
    pane.SetCol(0);
    pane.SetCol(col);
    QCOMPARE(pane.textCursor().positionInBlock(), position);
}

void TestTEditor::setRowLimitsAndKeepsColumn() {
    TEditor pane;
    pane.SetWholeText(QStringLiteral("abcdefghij\nab\nabcdefghij\n"));
    pane.SetRow(0);
    pane.SetCol(6);
    pane.SetRow(2);
    QCOMPARE(pane.Row(), 2);
    QCOMPARE(pane.Col(), 6);
    pane.SetRow(1); // the column is kept within the shorter line
    QCOMPARE(pane.Col(), 2);
    pane.SetRow(99); // limited to the pane's lines
    QCOMPARE(pane.Row(), 2);
    pane.SetRow(-4);
    QCOMPARE(pane.Row(), 0);
}

void TestTEditor::oneThirdRule() {
    TEditor pane;
    pane.resize(400, 300);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    pane.SetWholeText(NumberedLines(100));
    const int shown = pane.VisibleRows();
    QVERIFY(shown > 3 && shown < 60);
    QCOMPARE(pane.FirstVisibleRow(), 0);

    pane.SetRow(59); // setting the row alone does not scroll
    QCOMPARE(pane.FirstVisibleRow(), 0);
    pane.BringCaretIntoView();
    QCOMPARE(pane.FirstVisibleRow(), 59 - shown / 3);

    pane.SetRow(60); // already shown: no scrolling
    pane.BringCaretIntoView();
    QCOMPARE(pane.FirstVisibleRow(), 59 - shown / 3);

    pane.SetRow(2); // above the view
    pane.BringCaretIntoView();
    QCOMPARE(pane.FirstVisibleRow(), 0);
}

void TestTEditor::scrollOneLineKeepsCaret() {
    TEditor pane;
    pane.resize(400, 200);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    pane.SetWholeText(NumberedLines(50));
    pane.SetRow(3);
    pane.ScrollOneLine(false);
    pane.ScrollOneLine(false);
    QCOMPARE(pane.FirstVisibleRow(), 2);
    pane.ScrollOneLine(true);
    QCOMPARE(pane.FirstVisibleRow(), 1);
    QCOMPARE(pane.Row(), 3);
}

void TestTEditor::caretMovedOnlyWithFocus() {
    QWidget window;
    auto* pane = new TEditor(&window);
    auto* other = new TEditor(&window);
    other->move(0, 200);
    int moved = 0, entered = 0;
    pane->OnCaretMoved = [&](TEditor&) { ++moved; };
    pane->OnEnter = [&](TEditor&) { ++entered; };
    pane->SetWholeText(NumberedLines(10));
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    moved = entered = 0;

    pane->SetRow(4); // without the focus: no event
    QCOMPARE(moved, 0);
    pane->setFocus(); // once when the focus arrives
    QCOMPARE(entered, 1);
    QCOMPARE(moved, 1);
    QTest::keyClick(pane, Qt::Key_Down);
    QCOMPARE(moved, 2);
    QTest::keyClick(pane, Qt::Key_X); // typing moves the caret too
    QCOMPARE(moved, 3);
    pane->Lines().Delete(0); // so does an edit above it, which moves its text
    QCOMPARE(moved, 4);
    QCOMPARE(pane->Row(), 4);
}

void TestTEditor::keyDownComesFirst() {
    QWidget window;
    auto* pane = new TEditor(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    pane->setFocus();
    QString seenText;
    pane->OnKeyDown = [&](TEditor& p, QKeyEvent& k) {
        seenText = p.WholeText();
        return k.key() == Qt::Key_B; // swallow B
    };
    QTest::keyClicks(pane, QStringLiteral("ab"));
    QCOMPARE(seenText, QStringLiteral("a")); // the handler saw the text before B
    QCOMPARE(pane->WholeText(), QStringLiteral("a"));
}

void TestTEditor::reservedKeysGoToTheHost_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("reserved");
    QTest::addColumn<bool>("hostActs"); // the window's command with the key runs
    QTest::addColumn<int>("caret");     // where the pane's caret stands afterwards
    // a key the pane moves with is the pane's own, before the window's shortcut
    QTest::newRow("pane key") << QStringLiteral("Ctrl+End") << false << false << 5;
    // reserved by the host, the same key runs the host's command and leaves the caret
    QTest::newRow("reserved pane key") << QStringLiteral("Ctrl+End") << true << true << 0;
    // a key the pane has no use for goes to the host either way
    QTest::newRow("host key") << QStringLiteral("Ctrl+N") << false << true << 0;
    QTest::newRow("reserved host key") << QStringLiteral("Ctrl+N") << true << true << 0;
}

void TestTEditor::reservedKeysGoToTheHost() {
    QFETCH(QString, key);
    QFETCH(bool, reserved);
    QFETCH(bool, hostActs);
    QFETCH(int, caret);
    QWidget window;
    auto* pane = new TEditor(&window);
    auto* command = new QAction(&window);
    command->setShortcut(QKeySequence(key));
    window.addAction(command);
    int ran = 0;
    connect(command, &QAction::triggered, [&] { ++ran; });
    pane->SetWholeText(QStringLiteral("ab\ncd"));
    if (reserved) pane->SetReservedKeys({QKeySequence(key)});
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    pane->setFocus();
    QTest::keySequence(pane, QKeySequence(key));
    QCOMPARE(ran > 0, hostActs);
    QCOMPARE(pane->textCursor().position(), caret);
}

void TestTEditor::markersFollowTheirLines_data() {
    // Lines a0..a3 carry markers 0..3; the caret goes to (row, col), then keys are typed.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("keys"); // "\r" Return, "\b" Backspace, others typed
    QTest::addColumn<QString>("markers");
    // Return at a line's start: a new line before it, the line keeps its marker
    QTest::newRow("return at start") << 2 << 0 << "\r"
                                     << "01.23";
    // Return within a line: both halves are new
    QTest::newRow("return within") << 2 << 1 << "\r"
                                   << "01..3";
    // typing into a line takes its marker only
    QTest::newRow("type") << 1 << 1 << "x"
                          << "0.23";
    // Backspace at a line's start joins it to the line above: the joined line is new
    QTest::newRow("backspace at start") << 2 << 0 << "\b"
                                        << "0.3";
}

void TestTEditor::markersFollowTheirLines() {
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QString, keys);
    QFETCH(QString, markers);
    TEditor pane;
    pane.SetWholeText(QStringLiteral("a0\na1\na2\na3"));
    for (int line = 0; line < 4; ++line) pane.SetLineMarker(line, line);
    pane.SetRow(row);
    pane.SetCol(col);
    for (const QChar k : keys) {
        if (k == u'\r')
            QTest::keyClick(&pane, Qt::Key_Return);
        else if (k == u'\b')
            QTest::keyClick(&pane, Qt::Key_Backspace);
        else
            QTest::keyClicks(&pane, QString(k));
    }
    QString got;
    for (int line = 0; line < pane.document()->blockCount(); ++line)
        got += pane.LineMarker(line) < 0 ? QChar(u'.') : QChar(u'0' + pane.LineMarker(line));
    QCOMPARE(got, markers);
    // a whole new text takes every marker away, even from a line that reads the same
    pane.SetWholeText(QStringLiteral("a0\n"), true);
    QVERIFY(!pane.HasLineMarkers());
    QCOMPARE(pane.LineMarker(0), -1);
}

void TestTEditor::stepwiseFill() {
    QWidget window;
    auto* pane = new TEditor(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QString text;
    for (int i = 0; i < 40000; ++i) text += QStringLiteral("line %1 of a long result\n").arg(i);
    pane->SetWholeText(QStringLiteral("old\n"));
    pane->SetWholeTextInSteps(text, 30000, 5);
    // Shown at once in part, read-only until complete.
    QVERIFY(pane->Filling());
    QVERIFY(pane->isReadOnly());
    QVERIFY(pane->document()->blockCount() < 40000);
    QTRY_VERIFY(!pane->Filling());
    QCOMPARE(pane->document()->toPlainText(), text);
    QVERIFY(!pane->isReadOnly());
    QVERIFY(!pane->document()->isUndoAvailable());
    QCOMPARE(pane->Row(), 30000);
    QCOMPARE(pane->Col(), 5);

    // Reading the text, or a key, completes it at once; a small text needs no steps.
    pane->SetWholeTextInSteps(text);
    QCOMPARE(pane->WholeText(), text);
    QVERIFY(!pane->Filling());
    pane->setFocus();
    pane->SetWholeTextInSteps(text);
    QVERIFY(pane->Filling());
    QTest::keyClick(pane, Qt::Key_X);
    QVERIFY(!pane->Filling());
    QCOMPARE(pane->WholeText(), u'x' + text);
    pane->SetWholeTextInSteps(QStringLiteral("short\n"));
    QVERIFY(!pane->Filling());
    QCOMPARE(pane->WholeText(), QStringLiteral("short\n"));
    // The focus coming in (a click, a tab) leaves the text coming in its steps.
    pane->clearFocus();
    pane->SetWholeTextInSteps(text);
    pane->setFocus();
    QVERIFY(pane->hasFocus());
    QVERIFY(pane->Filling());
}

void TestTEditor::stepwiseFillAsOneUndoStep() {
    QWidget window;
    auto* pane = new TEditor(&window);
    pane->SetMarkerSymbols({{MarkerShape::Dot, Qt::blue}, {MarkerShape::Diamond, Qt::red}});
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // A longer old text than the new one, so that its lines go in steps of their own too.
    QString old, text, between;
    for (int i = 0; i < 60000; ++i) old += QStringLiteral("old line %1\n").arg(i);
    for (int i = 0; i < 40000; ++i) text += QStringLiteral("line %1 of a long result\n").arg(i);
    for (int i = 0; i < 30000; ++i) between += QStringLiteral("given up %1\n").arg(i);
    std::vector<int> markers(40000, -1);
    for (int i = 0; i < 40000; i += 7) markers[std::size_t(i)] = i % 2;
    pane->SetWholeText(old);
    pane->SetWholeTextInSteps(between, {0, 0, true, {}});
    QVERIFY(pane->Filling());
    // A fill over one under way joins its undo step.
    pane->SetWholeTextInSteps(text, {30000, 5, true, markers});
    QVERIFY(pane->Filling());
    QVERIFY(pane->isReadOnly());
    pane->setReadOnly(false); // taken once the text is complete
    QVERIFY(pane->isReadOnly());
    QTRY_VERIFY(!pane->Filling());
    QVERIFY(!pane->isReadOnly());
    QCOMPARE(pane->document()->toPlainText(), text);
    QCOMPARE(pane->Row(), 30000);
    QCOMPARE(pane->Col(), 5);
    QList<int> got;
    for (int line = 0; line < 40000; ++line) got.append(pane->LineMarker(line));
    QCOMPARE(got, QList<int>(markers.begin(), markers.end()));
    pane->undo();
    QCOMPARE(pane->WholeText(), old);
    QVERIFY(!pane->document()->isUndoAvailable());
    pane->redo();
    QCOMPARE(pane->WholeText(), text);
    // Reading the text completes it at once, the old text's rest gone too.
    pane->SetWholeTextInSteps(QStringLiteral("short\n").repeated(10000), {0, 0, true, {}});
    QVERIFY(pane->Filling());
    QCOMPARE(pane->WholeText(), QStringLiteral("short\n").repeated(10000));
    QVERIFY(!pane->Filling());
}

void TestTEditor::rowMapFollowsChanges_data() {
    QTest::addColumn<int>("wrap");
    QTest::addColumn<int>("line");    // where lines are replaced
    QTest::addColumn<int>("removed"); // how many
    QTest::addColumn<QString>("put"); // and what takes their place
    // lines appended after the last one, with a new widest one
    QTest::newRow("appended") << 0 << 6 << 0 << QStringLiteral("a wider line than all\nx\n");
    QTest::newRow("appended, wrapped") << 5 << 6 << 0 << QStringLiteral("a wider line\nx\n");
    // the widest line taken away: the next widest counts
    QTest::newRow("widest gone") << 0 << 2 << 1 << QString();
    QTest::newRow("widest gone, wrapped") << 5 << 2 << 1 << QString();
    // lines in the middle replaced by more lines
    QTest::newRow("middle") << 0 << 1 << 2 << QStringLiteral("p\nqq\nrrr\n");
    QTest::newRow("middle, wrapped") << 5 << 1 << 2 << QStringLiteral("p\nqq\nrrrrrrr\n");
}

void TestTEditor::rowMapFollowsChanges() {
    // After a change the map is the one worked out afresh for the document it leaves.
    QFETCH(int, wrap);
    QFETCH(int, line);
    QFETCH(int, removed);
    QFETCH(QString, put);
    PaneDocument doc;
    doc.setPlainText(QStringLiteral("one\ntwo two\nthe widest line here\nfour\nfive\nsix\n"));
    RowMap rows;
    rows.Reset(doc, wrap);
    // The first rows summed up and the widest line found once, before the change.
    QCOMPARE(rows.Total(), rows.FirstRow(rows.Blocks()));
    QCOMPARE(rows.MaxCells(), wrap ? 0 : 20);
    PaneCursor c(&doc, doc.blockPosition(line));
    c.setPosition(doc.blockPosition(line + removed), PaneCursor::KeepAnchor);
    c.insertText(put);
    rows.Change(doc, {line, removed, int(put.count(u'\n'))});
    RowMap fresh;
    fresh.Reset(doc, wrap);
    QCOMPARE(rows.Blocks(), fresh.Blocks());
    for (int block = 0; block <= fresh.Blocks(); ++block)
        QCOMPARE(rows.FirstRow(block), fresh.FirstRow(block));
    QCOMPARE(rows.MaxCells(), fresh.MaxCells());
}

void TestTEditor::rowsFitTheViewport_data() {
    QTest::addColumn<int>("height"); // of the pane
    QTest::addColumn<int>("pixels"); // font size; 0 the pane's default font
    QTest::newRow("small pane, default font") << 150 << 0;
    QTest::newRow("tall pane, default font") << 700 << 0;
    QTest::newRow("tall pane, 16 px") << 700 << 16;
    QTest::newRow("middle pane, 21 px") << 433 << 21;
}

void TestTEditor::rowsFitTheViewport() {
    QFETCH(int, height);
    QFETCH(int, pixels);
    QWidget window;
    auto* pane = new TEditor(&window);
    QFont font = DefaultPaneFont();
    if (pixels) font.setPixelSize(pixels);
    pane->SetPaneFont(font);
    QString text;
    for (int i = 0; i < 300; ++i) text += QString::fromUtf8("line %1 \xe8\xa1\x8c\n").arg(i);
    pane->SetWholeText(text);
    pane->resize(400, height);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Rows are as high as the text's laid-out rows, and as many as fit are counted.
    const int row = pane->RowHeight();
    QCOMPARE(pane->cursorRect().height(), row);
    const int viewport = pane->viewport()->height();
    const int margin = TEditor::kMargin;
    QVERIFY(margin + pane->VisibleRows() * row <= viewport);
    QVERIFY(margin + (pane->VisibleRows() + 1) * row > viewport);
    // Walking down a line at a time, the caret line never leaves the view.
    for (int r = 0; r < 200; ++r) {
        pane->SetRow(r);
        pane->BringCaretIntoView();
        const QRect caret = pane->cursorRect();
        QVERIFY2(caret.top() >= 0 && caret.bottom() <= viewport,
                 qPrintable(QStringLiteral("row %1: caret %2..%3 of %4")
                                .arg(r)
                                .arg(caret.top())
                                .arg(caret.bottom())
                                .arg(viewport)));
    }
}

void TestTEditor::fontDialogStartsFromThePaneFont() {
    const QFont paneFont = DefaultPaneFont();
    QFontDialog dialog;
    PrepareFontDialog(dialog, paneFont);
    QCOMPARE(dialog.currentFont().family(), QFontInfo(paneFont).family());
    // OK without a change keeps the pane's font as it is; a change is taken.
    QCOMPARE(ChosenFont(paneFont, dialog.currentFont()), paneFont);
    QFont bigger = dialog.currentFont();
    bigger.setPointSize(bigger.pointSize() + 4);
    QCOMPARE(ChosenFont(paneFont, bigger), bigger);
    QFont italic = dialog.currentFont();
    italic.setItalic(true);
    QCOMPARE(ChosenFont(paneFont, italic), italic);
}

void TestTEditor::longUnbreakableRunsBreakAnywhere() {
    TEditor pane;
    pane.SetWrapCells(80);
    pane.resize(pane.CellWidth() * 120, 300);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    // base64, a glued URL list: a word longer than a row breaks where the row is full
    const QString glued = QString(50000, QLatin1Char('a')) + u'\n';
    pane.SetWholeText(glued);
    const std::vector<int> starts = pane.RowStarts(0);
    QCOMPARE(int(starts.size()), 625);
    for (std::size_t i = 1; i < starts.size(); ++i) QCOMPARE(starts[i] - starts[i - 1], 80);
    // Pasted into the pane, too.
    QApplication::clipboard()->setText(glued);
    pane.moveCursor(PaneCursor::End);
    pane.paste();
    QCOMPARE(int(pane.RowStarts(1).size()), 625);
    // A pane without wrapping keeps a line on one row.
    TEditor unwrapped;
    unwrapped.SetWholeText(glued);
    QCOMPARE(unwrapped.RowStarts(0), std::vector<int>{0});
}

void TestTEditor::colouringFollowsEdits() {
    TEditor pane;
    pane.SetFountain(true);
    pane.resize(400, 300);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    auto formatsOf = [&](int row) {
        pane.viewport()->repaint();
        return pane.Fountain()->Formats(row);
    };
    pane.SetWholeText(QStringLiteral("= Par(1)==\nplain\n<!-- open\ninside\n"));
    QCOMPARE(formatsOf(0).size(), 3); // the three "="
    QVERIFY(formatsOf(0).front().format.font().bold());
    QCOMPARE(formatsOf(1).size(), 0);
    QCOMPARE(formatsOf(3).size(), 1); // within the comment opened a line above
    QCOMPARE(formatsOf(3).front().length, 6);

    // closing the comment on its own line frees the line after it
    PaneCursor c(pane.document(), pane.document()->blockPosition(2));
    c.movePosition(PaneCursor::EndOfBlock);
    c.insertText(QStringLiteral(" -->"));
    QCOMPARE(formatsOf(3).size(), 0);
    // typing into a plain line colours what it now holds
    PaneCursor d(pane.document(), pane.document()->blockPosition(1));
    d.insertText(QStringLiteral("a = b "));
    QCOMPARE(formatsOf(1).size(), 1);
    QCOMPARE(formatsOf(1).front().start, 2);
    // a comment opened far below the lines painted is found when the lines after it are
    pane.SetWholeText(QStringLiteral("plain\n").repeated(3000));
    QCOMPARE(formatsOf(0).size(), 0);
    PaneCursor e(pane.document(), pane.document()->blockPosition(2500));
    e.insertText(QStringLiteral("<!-- "));
    QCOMPARE(formatsOf(2501).size(), 1);
    QCOMPARE(formatsOf(2499).size(), 0);
}

void TestTEditor::sourceWrap_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("noRowStart"); // characters no row may begin with
    QTest::addColumn<int>("hang");           // cells a row may stand past the wrap position
    QTest::addColumn<int>("firstRowCells");
    // English words are not broken: "keeper" goes down whole
    QTest::newRow("words") << QStringLiteral("the keeper climbed the hundred steps ").repeated(6)
                           << QString() << 0 << 78;
    // the comma hangs past the 80th cell instead of taking the 40th "あ" down with it
    QTest::newRow("hanging comma")
        << QString::fromUtf8("あ").repeated(40) + QString::fromUtf8("、い") << QString() << 2 << 82;
    // the same for a full stop, and for an ASCII one
    QTest::newRow("hanging full stop")
        << QString::fromUtf8("あ").repeated(40) + QString::fromUtf8("。い") << QString() << 2 << 82;
    QTest::newRow("hanging period")
        << QString::fromUtf8("あ").repeated(40) + QStringLiteral(".x") << QString() << 1 << 81;
    // a closing bracket may not begin a row and does not hang: the "う" before it goes down too
    QTest::newRow("closing bracket")
        << QString::fromUtf8("う").repeated(40) + QString::fromUtf8("」え")
        << QString::fromUtf8("」") << 0 << 78;
    // an opening bracket may not end a row
    QTest::newRow("opening bracket")
        << QString::fromUtf8("う").repeated(39) + QString::fromUtf8("「えお") << QString() << 0
        << 78;
    // a hanging mark followed by a closing one hangs no more: both go down with a character
    QTest::newRow("full stop and bracket")
        << QString::fromUtf8("う").repeated(40) + QString::fromUtf8("。」え")
        << QString::fromUtf8("。」") << 0 << 78;
}

void TestTEditor::sourceWrap() {
    QFETCH(QString, line);
    QFETCH(QString, noRowStart);
    QFETCH(int, hang);
    QFETCH(int, firstRowCells);
    TEditor pane;
    pane.SetPaneFont(qm::gui::DefaultPaneFont());
    pane.SetWrapCells(80);
    pane.resize(pane.CellWidth() * 120, 200); // wider than the wrap width
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    pane.SetWholeText(line);
    std::vector<int> starts = pane.RowStarts(0);
    QVERIFY(starts.size() >= 2);
    QCOMPARE(pane.Lines().Count(), 1); // one line, however many rows
    starts.push_back(int(line.size()));
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        const QString text = line.mid(starts[i], starts[i + 1] - starts[i]);
        QVERIFY2(qm::gui::CellColumn(text.trimmed()) <= 80 + hang, qPrintable(text));
        if (i > 0) {
            QVERIFY2(!noRowStart.contains(text.front()), qPrintable(text));
            QVERIFY2(!line[starts[i] - 1].isLetter() || !text.front().isLetter() ||
                         line[starts[i] - 1] > QChar(0x7F),
                     "a word was broken");
        }
    }
    QCOMPARE(qm::gui::CellColumn(QStringView(line).left(starts[1])), firstRowCells);
}

void TestTEditor::longLineIsNeverLaidOutWhole_data() {
    QTest::addColumn<int>("wrap");
    QTest::newRow("source pane, wrapped") << 80;
    QTest::newRow("sentence pane, one row") << 0;
}

void TestTEditor::longLineIsNeverLaidOutWhole() {
    QFETCH(int, wrap);
    TEditor pane;
    pane.SetWrapCells(wrap);
    pane.SetFountain(wrap == 0);
    pane.resize(pane.CellWidth() * 120, 300);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    // A million characters without a place to break (base64 data, a glued URL list).
    const QString line(1'000'000, QLatin1Char('a'));
    QApplication::clipboard()->setText(line);
    pane.setFocus();
    pane.paste();
    QTest::keyClick(&pane, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&pane, Qt::Key_Down);
    QTest::keyClick(&pane, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&pane, QStringLiteral("xy"));
    QTest::keyClick(&pane, Qt::Key_Backspace);
    pane.viewport()->repaint();
    QCOMPARE(pane.WholeText(), line + u'x');
    QCOMPARE(pane.Col(), 1'000'001);
    QCOMPARE(int(pane.RowStarts(0).size()), wrap ? 1'000'001 / 80 + 1 : 1);
    // The view follows the caret to the line's end.
    const QRect caret = pane.cursorRect();
    QVERIFY(pane.viewport()->rect().contains(caret.center()));
    // A new text of the same length is not taken for the old one.
    pane.SetWholeText(QString(5000, QLatin1Char('a')));
    pane.viewport()->repaint();
    pane.SetWholeText(QString(5000, QChar(0x3042)));
    QCOMPARE(int(pane.RowStarts(0).size()), wrap ? 125 : 1);
    QCOMPARE(pane.Col(), 0);
    pane.SetCol(10'000);
    QCOMPARE(pane.textCursor().position(), 5000);
    // A long line between others is read from its own place in the text.
    const QString big = QStringLiteral("ab") + QString(5000, QChar(0x3042));
    pane.SetWholeText(QStringLiteral("first\n") + big + QStringLiteral("\nlast\n"), true);
    std::vector<int> expected;
    BreakRows(big, wrap, expected);
    QCOMPARE(pane.RowStarts(1), expected);
    pane.SetRow(1);
    pane.SetCol(20'000);
    QCOMPARE(pane.Col(), 10'002);
    QCOMPARE(pane.Lines().Strings(1), big);
}

void TestTEditor::longLineColumns() {
    // The caret column of a long line comes from marks kept along it: the same as counting
    // from the start, tabs, double-width characters and surrogate pairs included.
    const QStringList parts = {"a", "\t", "\u3042", "\U0001F600", "xyz"};
    QRandomGenerator rng(7);
    QString line;
    while (line.size() < 20000) line += parts[int(rng.bounded(parts.size()))];
    TEditor pane;
    pane.SetWholeText(line + u'\n');
    for (int n = 0; n < 200; ++n) {
        int at = int(rng.bounded(line.size() + 1));
        if (at > 0 && at < line.size() && line[at].isLowSurrogate()) --at;
        PaneCursor c = pane.textCursor();
        c.setPosition(at);
        pane.setTextCursor(c);
        QCOMPARE(pane.Col(), CellColumn(QStringView(line).left(at)));
        const int cell = int(rng.bounded(CellColumn(line) + 10));
        pane.SetCol(cell);
        QCOMPARE(pane.textCursor().position(), IndexOfCell(line, cell));
    }
}

void TestTEditor::caretMovesByDisplayRows() {
    TEditor pane;
    pane.SetPaneFont(qm::gui::DefaultPaneFont());
    pane.SetWrapCells(20);
    pane.resize(pane.CellWidth() * 60, 300);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    // Rows of the first line: "one two three four " "five six seven eight " "nine"
    pane.SetWholeText(QStringLiteral("one two three four five six seven eight nine\nlast\n"));
    QCOMPARE(pane.RowStarts(0), (std::vector<int>{0, 19, 40}));
    pane.setFocus();
    pane.SetCol(4); // on "two"
    QTest::keyClick(&pane, Qt::Key_Down);
    QCOMPARE(pane.textCursor().position(), 23); // the same column a row further down
    QTest::keyClick(&pane, Qt::Key_Down);
    QCOMPARE(pane.textCursor().position(), 44); // "nine" is shorter: its end
    QTest::keyClick(&pane, Qt::Key_Down);
    QCOMPARE(pane.Row(), 1); // the next line
    QTest::keyClick(&pane, Qt::Key_Up);
    QTest::keyClick(&pane, Qt::Key_Up);
    QCOMPARE(pane.textCursor().position(), 23); // the column was kept on the way
    QTest::keyClick(&pane, Qt::Key_Home);
    QCOMPARE(pane.textCursor().position(), 19);
    QTest::keyClick(&pane, Qt::Key_End); // before the space the row ends with
    QCOMPARE(pane.textCursor().position(), 39);
    QTest::keyClick(&pane, Qt::Key_Up, Qt::ShiftModifier);
    // back to the end of the row above, before its space
    QCOMPARE(pane.textCursor().selectedText(), QStringLiteral(" five six seven eight"));
    // A click puts the caret at the character under the pointer, a double click takes the word.
    const QRect row1 = pane.cursorRect().translated(0, pane.RowHeight());
    const QPoint onSix(TEditor::kMargin + 6 * pane.CellWidth() + 1, row1.center().y());
    QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, onSix);
    QCOMPARE(pane.textCursor().position(), 25);
    QTest::mouseDClick(pane.viewport(), Qt::LeftButton, {}, onSix);
    QCOMPARE(pane.textCursor().selectedText(), QStringLiteral("six"));
    QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, onSix); // a third takes the line
    QCOMPARE(pane.textCursor().selectionStart(), 0);
    QCOMPARE(pane.textCursor().selectionEnd(), 45);
}

void TestTEditor::typingAndUndo() {
    TEditor pane;
    pane.resize(400, 200);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    pane.SetWholeText(QStringLiteral("first\nsecond\n"));
    pane.setFocus();
    QTest::keyClick(&pane, Qt::Key_End);
    QTest::keyClicks(&pane, QStringLiteral(" line"));
    QTest::keyClick(&pane, Qt::Key_Return);
    QTest::keyClick(&pane, Qt::Key_Tab);
    QCOMPARE(pane.WholeText(), QStringLiteral("first line\n\t\nsecond\n"));
    QTest::keyClick(&pane, Qt::Key_Backspace);
    QTest::keyClick(&pane, Qt::Key_Backspace); // joins the lines again
    QTest::keyClick(&pane, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(pane.textCursor().selectedText(), QStringLiteral("line"));
    QTest::keyClick(&pane, Qt::Key_Delete);
    QCOMPARE(pane.WholeText(), QStringLiteral("first \nsecond\n"));
    while (pane.document()->isUndoAvailable()) pane.undo();
    QCOMPARE(pane.WholeText(), QStringLiteral("first\nsecond\n"));
    pane.redo();
    QVERIFY(pane.WholeText().startsWith(QStringLiteral("first ")));
}

void TestTEditor::runsOfKeysUndoAsOneStep_data() {
    QTest::addColumn<QString>("text");    // the caret stands at "|"
    QTest::addColumn<QString>("keys");    // B Backspace, D Delete, < Left, anything else typed
    QTest::addColumn<int>("lead");        // characters put before the text: a long line when many
    QTest::addColumn<QString>("oneUndo"); // the text after one undo
    QTest::addColumn<int>("steps");       // undo steps back to the text
    // a run of typing is one step
    QTest::newRow("typing") << QStringLiteral("ab|cd") << QStringLiteral("xyz") << 0
                            << QStringLiteral("abcd") << 1;
    // so is a run of Backspace, and one of Delete
    QTest::newRow("backspaces") << QStringLiteral("abcdef|") << QStringLiteral("BBB") << 0
                                << QStringLiteral("abcdef") << 1;
    QTest::newRow("deletes") << QStringLiteral("|abcdef") << QStringLiteral("DDD") << 0
                             << QStringLiteral("abcdef") << 1;
    // a run that joins two lines too
    QTest::newRow("joining lines")
        << QStringLiteral("ab\n|cd") << QStringLiteral("BB") << 0 << QStringLiteral("ab\ncd") << 1;
    // moving the caret ends a run
    QTest::newRow("caret moved") << QStringLiteral("abcdef|") << QStringLiteral("B<B") << 0
                                 << QStringLiteral("abcde") << 2;
    // typing and deleting are runs of their own
    QTest::newRow("typing, then Backspace")
        << QStringLiteral("ab|") << QStringLiteral("xyB") << 0 << QStringLiteral("abxy") << 2;
    // in a line of thousands of characters as in any other
    QTest::newRow("long line, typing")
        << QStringLiteral("|") << QStringLiteral("xyz") << 5000 << QString() << 1;
    QTest::newRow("long line, backspaces")
        << QStringLiteral("abc|") << QStringLiteral("BBB") << 5000 << QStringLiteral("abc") << 1;
}

void TestTEditor::runsOfKeysUndoAsOneStep() {
    QFETCH(QString, text);
    QFETCH(QString, keys);
    QFETCH(int, lead);
    QFETCH(QString, oneUndo);
    QFETCH(int, steps);
    text.prepend(QString(lead, u'a'));
    oneUndo.prepend(QString(lead, u'a'));
    TEditor pane;
    pane.resize(400, 200);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    const qsizetype caret = text.indexOf(u'|');
    const QString start = QString(text).remove(caret, 1);
    pane.SetWholeText(start);
    pane.setFocus();
    pane.SelectRange(int(caret), int(caret));
    for (const QChar key : keys) {
        if (key == u'B')
            QTest::keyClick(&pane, Qt::Key_Backspace);
        else if (key == u'D')
            QTest::keyClick(&pane, Qt::Key_Delete);
        else if (key == u'<')
            QTest::keyClick(&pane, Qt::Key_Left);
        else
            QTest::keyClicks(&pane, QString(key));
    }
    QVERIFY(pane.WholeText() != start);
    pane.undo();
    QCOMPARE(pane.WholeText(), oneUndo);
    int undone = 1;
    for (; pane.document()->isUndoAvailable(); ++undone) pane.undo();
    QCOMPARE(pane.WholeText(), start);
    QCOMPARE(undone, steps);
}

void TestTEditor::coloursAreThePanesOwn_data() {
    QTest::addColumn<QString>("styleSheet"); // of the window around the pane
    QTest::addColumn<QColor>("background");  // given through the pane-property holder, if valid
    QTest::addColumn<QColor>("text");
    QTest::addColumn<bool>("taken"); // whether the pane takes them (else keeps a new pane's)
    // a dark sheet that leaves the text colour alone
    QTest::newRow("dark background") << QStringLiteral("QWidget { background-color: #2b2b2b; }")
                                     << QColor() << QColor() << false;
    // a sheet that gives the scroll areas light text on black
    QTest::newRow("dark scroll areas")
        << QStringLiteral("QAbstractScrollArea { background: black; color: #eeeeee; }") << QColor()
        << QColor() << false;
    // colours of the pane's own under a light sheet
    QTest::newRow("own colours") << QStringLiteral("QWidget { background: white; color: black; }")
                                 << QColor(0, 0, 64) << QColor(255, 255, 200) << true;
    // a record that holds text as dark as its background (written while a dark sheet coloured
    // the panes) leaves the colours as they were
    QTest::newRow("unreadable record")
        << QString() << QColor(0x2b, 0x2b, 0x2b) << QColor(Qt::black) << false;
}

void TestTEditor::coloursAreThePanesOwn() {
    QFETCH(QString, styleSheet);
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    QFETCH(bool, taken);
    QWidget window;
    window.setStyleSheet(styleSheet);
    auto* pane = new TEditor(&window);
    pane->resize(300, 200);
    pane->SetLineNumbers(true);
    pane->SetLeftMargin(12);
    pane->SetWholeText(QStringLiteral("HHHH MMMM\n"));
    if (background.isValid()) {
        TEditorProp prop;
        prop.Assign(*pane);
        prop.background = background;
        prop.text = text;
        prop.AssignTo(*pane);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QColor back = taken ? background : QGuiApplication::palette().base().color();
    const QColor fore = taken ? text : QGuiApplication::palette().text().color();
    QCOMPARE(pane->PaneBackground(), back);
    QCOMPARE(pane->PaneText(), fore);
    // The text area and the margin right of the line numbers show the pane's background, and the
    // first row is written in its text colour.
    const QImage image = pane->grab().toImage();
    const QPoint area = pane->viewport()->geometry().bottomRight() - QPoint(4, 4);
    QCOMPARE(image.pixelColor(area), back);
    const QPoint margin(pane->viewport()->x() - 4, pane->viewport()->y() + 60);
    QCOMPARE(image.pixelColor(margin), back);
    const QRect firstRow = pane->cursorRect().translated(pane->viewport()->pos());
    bool written = false;
    for (int x = firstRow.left(); x < firstRow.left() + 9 * pane->CellWidth() && !written; ++x)
        for (int y = firstRow.top(); y <= firstRow.bottom() && !written; ++y)
            written = image.pixelColor(x, y) == fore;
    QVERIFY(written);
    // What the holder takes from the pane is what the pane paints with, never a sheet's colours.
    TEditorProp kept;
    kept.Assign(*pane);
    QCOMPARE(kept.background, back);
    QCOMPARE(kept.text, fore);
}

void TestTEditor::inputMethod() {
    TEditor pane;
    pane.resize(400, 200);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    pane.SetWholeText(QString::fromUtf8("日本\n"));
    pane.setFocus();
    pane.SetCol(4);
    // Text being composed shows at the caret but is not part of the text yet.
    QInputMethodEvent compose(QString::fromUtf8("ご"), {});
    QApplication::sendEvent(&pane, &compose);
    QCOMPARE(pane.WholeText(), QString::fromUtf8("日本\n"));
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("語"));
    QApplication::sendEvent(&pane, &commit);
    QCOMPARE(pane.WholeText(), QString::fromUtf8("日本語\n"));
    QCOMPARE(pane.inputMethodQuery(Qt::ImSurroundingText).toString(), QString::fromUtf8("日本語"));
    QCOMPARE(pane.inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
    // The input method is told where the caret stands.
    const QRectF caret = pane.inputMethodQuery(Qt::ImCursorRectangle).toRectF();
    QVERIFY(pane.rect().contains(caret.center().toPoint()));
    pane.setReadOnly(true);
    QCOMPARE(pane.inputMethodQuery(Qt::ImEnabled).toBool(), false);
}

void TestTEditor::accessibleText() {
    TEditor pane;
    pane.resize(400, 200);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    pane.SetWholeText(QStringLiteral("one\ntwo\n"));
    // Screen readers see the text, the caret and the selection, and may edit.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&pane);
    QVERIFY(a);
    QCOMPARE(a->role(), QAccessible::EditableText);
    QAccessibleTextInterface* text = a->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), 8);
    QCOMPARE(text->text(4, 7), QStringLiteral("two"));
    text->setSelection(0, 4, 7);
    QCOMPARE(pane.textCursor().selectedText(), QStringLiteral("two"));
    QCOMPARE(text->selectionCount(), 1);
    text->setCursorPosition(1);
    QCOMPARE(text->cursorPosition(), 1);
    a->editableTextInterface()->replaceText(0, 3, QStringLiteral("ONE"));
    QCOMPARE(pane.WholeText(), QStringLiteral("ONE\ntwo\n"));
    const QRect second = text->characterRect(5);
    QVERIFY(second.isValid());
    QCOMPARE(text->offsetAtPoint(second.topLeft() + QPoint(1, 1)), 5);
}

QTEST_MAIN(TestTEditor)
#include "tst_TEditor.moc"
