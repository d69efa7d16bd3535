// Tests of the pane arithmetic: resize layout, one-third scrolling, cell columns, read-outs and
// the colouring scanner.
#include "HtmlFountain.h"
#include "PaneGeometry.h"
#include "PaneText.h"

#include <QTest>

using namespace qm::gui;

class TestPaneGeometry : public QObject {
    Q_OBJECT
private slots:
    void resizeLayout_data();
    void resizeLayout();
    void oneThird_data();
    void oneThird();
    void cellColumn_data();
    void cellColumn();
    void indexOfCell_data();
    void indexOfCell();
    void readOut();
    void paneEdge_data();
    void paneEdge();
    void fountain_data();
    void fountain();
};

void TestPaneGeometry::resizeLayout_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("paneWidth");
    QTest::addColumn<int>("rightLeft");
    QTest::addColumn<int>("label4Left");
    QTest::addColumn<int>("speedButton2Left");
    // half 404
    QTest::newRow("809") << 809 << 392 << 406 << 424 << 396;
    // half 405
    QTest::newRow("810") << 810 << 393 << 407 << 425 << 397;
    // an odd width rounds down to the same half as 810
    QTest::newRow("811") << 811 << 393 << 407 << 425 << 397;
}

void TestPaneGeometry::resizeLayout() {
    QFETCH(int, width);
    QFETCH(int, paneWidth);
    QFETCH(int, rightLeft);
    QFETCH(int, label4Left);
    QFETCH(int, speedButton2Left);
    const ResizeLayout l = ComputeResizeLayout(width);
    QCOMPARE(l.paneWidth, paneWidth);
    QCOMPARE(l.rightPaneLeft, rightLeft);
    QCOMPARE(l.label4Left, label4Left);
    QCOMPARE(l.speedButton2Left, speedButton2Left);
}

void TestPaneGeometry::oneThird_data() {
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("expected");
    // 30 rows shown from row 0: row 59 lies below, the view starts 10 rows above it
    QTest::newRow("below") << 59 << 0 << 30 << 49;
    // row 60 is then already shown: no scrolling
    QTest::newRow("inside") << 60 << 49 << 30 << 49;
    // last row shown
    QTest::newRow("last shown") << 78 << 49 << 30 << 49;
    // first row after the shown ones
    QTest::newRow("just below") << 79 << 49 << 30 << 69;
    // above the view
    QTest::newRow("above") << 20 << 49 << 30 << 10;
    // never before the first line
    QTest::newRow("clamped") << 5 << 49 << 30 << 0;
    // a third of 31 rounds down
    QTest::newRow("odd rows") << 100 << 0 << 31 << 90;
    // columns follow the same rule
    QTest::newRow("columns") << 130 << 0 << 60 << 110;
}

void TestPaneGeometry::oneThird() {
    QFETCH(int, caret);
    QFETCH(int, first);
    QFETCH(int, shown);
    QFETCH(int, expected);
    QCOMPARE(OneThirdFirst(caret, first, shown), expected);
}

void TestPaneGeometry::cellColumn_data() {
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("cells");
    // single-byte characters take one cell each
    QTest::newRow("ascii") << QStringLiteral("abcde") << 5;
    // double-byte characters take two
    QTest::newRow("kanji") << QString::fromUtf8("日本語") << 6;
    // half-width katakana is single-byte in code page 932
    QTest::newRow("half-width kana") << QString::fromUtf8("ｱｲ") << 2;
    // a tab goes to the next multiple of 8
    QTest::newRow("tab at start") << QStringLiteral("\t") << 8;
    QTest::newRow("tab after text") << QStringLiteral("abc\t") << 8;
    QTest::newRow("tab at 8") << QStringLiteral("abcdefgh\t") << 16;
    QTest::newRow("mixed") << QString::fromUtf8("あa\tい") << 10;
    // a character code page 932 lacks becomes "?", one cell
    QTest::newRow("unmapped") << QString::fromUtf8("é") << 1;
    QTest::newRow("empty") << QString() << 0;
}

void TestPaneGeometry::cellColumn() {
    QFETCH(QString, prefix);
    QFETCH(int, cells);
    QCOMPARE(CellColumn(prefix), cells);
}

void TestPaneGeometry::indexOfCell_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("index");
    QTest::newRow("ascii") << QStringLiteral("abcdef") << 3 << 3;
    // past the end of the line: its end
    QTest::newRow("past end") << QStringLiteral("abc") << 12 << 3;
    QTest::newRow("kanji boundary") << QString::fromUtf8("日本語") << 4 << 2;
    // a cell inside a double-byte character resolves to that character
    QTest::newRow("inside kanji") << QString::fromUtf8("日本語") << 3 << 1;
    // a cell inside a tab resolves to the tab
    QTest::newRow("inside tab") << QStringLiteral("a\tb") << 5 << 1;
    QTest::newRow("after tab") << QStringLiteral("a\tb") << 8 << 2;
}

void TestPaneGeometry::indexOfCell() {
    QFETCH(QString, line);
    QFETCH(int, cell);
    QFETCH(int, index);
    QCOMPARE(IndexOfCell(line, cell), index);
}

void TestPaneGeometry::readOut() {
    // column first, both from 1
    QCOMPARE(CaretReadOut(0, 2), QStringLiteral("[1:3]"));
    QCOMPARE(CaretReadOut(5, 0), QStringLiteral("[6:1]"));
}

void TestPaneGeometry::paneEdge_data() {
    QTest::addColumn<QByteArray>("bytes");
    // CR LF, CR and LF each become one LF; what lies between them converts as a whole text does
    QTest::newRow("stray lead byte before CR LF") << QByteArray("\x82\r\nx");
    QTest::newRow("stray lead byte before LF") << QByteArray("a\x82\nb");
    QTest::newRow("stray lead byte at the end") << QByteArray("a\x82");
    QTest::newRow("pair with an ASCII second byte") << QByteArray("\x95\x5c\r\n");
    QTest::newRow("katakana and lone CR") << QByteArray("\xb1\r\xb2\r\n");
    QTest::newRow("lead byte before a control byte") << QByteArray("\x82\x1f\x82\xa0");
}

void TestPaneGeometry::paneEdge() {
    QFETCH(QByteArray, bytes);
    const std::string_view view(bytes.constData(), std::size_t(bytes.size()));
    const QString whole = CrLfToLf(FromCp932(view));
    QCOMPARE(FromCp932Lf(view), whole);
    QVERIFY(!FromCp932Lf(view).contains(QLatin1Char('\r')));
}

void TestPaneGeometry::fountain_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("stateIn");
    QTest::addColumn<QString>(
        "kinds"); // one letter a span: R reserved, C comment, T tag, S string, L link
    QTest::addColumn<int>("stateOut");
    // every "=" of a marker line is the reserved word
    QTest::newRow("marker") << QStringLiteral("= Par(1)==") << 0 << QStringLiteral("RRR") << 0;
    QTest::newRow("plain") << QStringLiteral("He came. ") << 0 << QString() << 0;
    QTest::newRow("comment open") << QStringLiteral("a <!-- b") << 0 << QStringLiteral("C") << 1;
    QTest::newRow("comment close")
        << QStringLiteral("b --> c = d") << 1 << QStringLiteral("CR") << 0;
    QTest::newRow("comment whole")
        << QStringLiteral("<!-- = --> =") << 0 << QStringLiteral("CR") << 0;
    // "=" inside a tag belongs to the tag
    QTest::newRow("tag") << QStringLiteral("<a href=\"x\">link</a>") << 0 << QStringLiteral("TT")
                         << 0;
    QTest::newRow("entity") << QStringLiteral("A &amp; B") << 0 << QStringLiteral("T") << 0;
    QTest::newRow("string") << QStringLiteral("say \"hi\" now") << 0 << QStringLiteral("S") << 0;
    QTest::newRow("url") << QStringLiteral("see http://example.org/a b") << 0 << QStringLiteral("L")
                         << 0;
    QTest::newRow("mail") << QStringLiteral("write to me@example.com.") << 0 << QStringLiteral("L")
                          << 0;
    // a lone "@" or "<" is plain text
    QTest::newRow("no mail") << QStringLiteral("a @ b < c") << 0 << QString() << 0;
}

void TestPaneGeometry::fountain() {
    QFETCH(QString, line);
    QFETCH(int, stateIn);
    QFETCH(QString, kinds);
    QFETCH(int, stateOut);
    std::vector<FountainSpan> spans;
    QCOMPARE(ScanFountainLine(line, stateIn, spans), stateOut);
    QCOMPARE(FountainEndState(line, stateIn), stateOut);
    QString got;
    for (const FountainSpan& s : spans) got += QLatin1Char("RCTSL"[int(s.kind)]);
    QCOMPARE(got, kinds);
}

QTEST_GUILESS_MAIN(TestPaneGeometry)
#include "tst_PaneGeometry.moc"
