// Tests of the pane's own arithmetic: one-third scrolling, cell columns and the colouring
// scanner.
#include "editor/CharCells.h"
#include "editor/HtmlFountain.h"
#include "editor/PaneGeometry.h"

#include "textio/CodePage932.h"

#include <QTest>
#include <string>
#include <unicode/uchar.h>

using namespace qm::gui;

class TestPaneCells : public QObject {
    Q_OBJECT
private slots:
    void oneThird_data();
    void oneThird();
    void cellColumn_data();
    void cellColumn();
    void indexOfCell_data();
    void indexOfCell();
    void cp932Characters();
    void fountain_data();
    void fountain();
};

void TestPaneCells::oneThird_data() {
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

void TestPaneCells::oneThird() {
    QFETCH(int, caret);
    QFETCH(int, first);
    QFETCH(int, shown);
    QFETCH(int, expected);
    QCOMPARE(OneThirdFirst(caret, first, shown), expected);
}

void TestPaneCells::cellColumn_data() {
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("cells");
    // narrow characters take one cell each
    QTest::newRow("ascii") << QStringLiteral("abcde") << 5;
    // wide ones two
    QTest::newRow("kanji") << QString::fromUtf8("日本語") << 6;
    // half-width katakana is narrow
    QTest::newRow("half-width kana") << QString::fromUtf8("ｱｲ") << 2;
    // Hangul syllables are wide; Cyrillic letters that code page 932 lacks narrow, those it
    // holds wide, as the Japanese font draws them (so do ± and ①)
    QTest::newRow("hangul") << QString::fromUtf8("한국") << 4;
    QTest::newRow("cyrillic") << QString::fromUtf8("ї ґ") << 3;
    QTest::newRow("cyrillic of code page 932") << QString::fromUtf8("Дa") << 3;
    QTest::newRow("ambiguous symbols") << QString::fromUtf8("±①") << 4;
    // a surrogate pair is one character, by its code point: wide emoji and kanji
    QTest::newRow("emoji") << QString::fromUtf8("😀a") << 3;
    QTest::newRow("kanji outside the BMP") << QString::fromUtf8("𠮷") << 2;
    // a combining accent takes no cell
    QTest::newRow("combining accent") << QString::fromUtf8("e\u0301e") << 2;
    // an unpaired surrogate shows as one replacement character
    QTest::newRow("lone surrogate") << QString(QChar(0xD83D)) + QLatin1Char('a') << 2;
    // a tab goes to the next multiple of 8
    QTest::newRow("tab at start") << QStringLiteral("\t") << 8;
    QTest::newRow("tab after text") << QStringLiteral("abc\t") << 8;
    QTest::newRow("tab at 8") << QStringLiteral("abcdefgh\t") << 16;
    QTest::newRow("mixed") << QString::fromUtf8("あa\tい") << 10;
    // accented Latin letters are narrow
    QTest::newRow("accented") << QString::fromUtf8("éő") << 2;
    QTest::newRow("empty") << QString() << 0;
}

void TestPaneCells::cellColumn() {
    QFETCH(QString, prefix);
    QFETCH(int, cells);
    QCOMPARE(CellColumn(prefix), cells);
}

void TestPaneCells::indexOfCell_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("index");
    QTest::newRow("ascii") << QStringLiteral("abcdef") << 3 << 3;
    // past the end of the line: its end
    QTest::newRow("past end") << QStringLiteral("abc") << 12 << 3;
    QTest::newRow("kanji boundary") << QString::fromUtf8("日本語") << 4 << 2;
    // a cell inside a wide character resolves to that character
    QTest::newRow("inside kanji") << QString::fromUtf8("日本語") << 3 << 1;
    // a surrogate pair is one character of two units
    QTest::newRow("inside emoji") << QString::fromUtf8("😀😀") << 3 << 2;
    // combining marks go with their letter: the caret never stands between them
    QTest::newRow("after combining marks") << QString::fromUtf8("e\u0301\u0323x") << 1 << 3;
    QTest::newRow("before a letter with a mark") << QString::fromUtf8("ae\u0301") << 1 << 1;
    // a cell inside a tab resolves to the tab
    QTest::newRow("inside tab") << QStringLiteral("a\tb") << 5 << 1;
    QTest::newRow("after tab") << QStringLiteral("a\tb") << 8 << 2;
}

void TestPaneCells::indexOfCell() {
    QFETCH(QString, line);
    QFETCH(int, cell);
    QFETCH(int, index);
    QCOMPARE(IndexOfCell(line, cell), index);
}

// Over every character of code page 932, the cells equal the bytes of its code page 932 form
// (the pane's earlier rule).  The East Asian Ambiguous ones among them (Greek, Cyrillic, box
// drawing, ± × ① → ※ and the user-defined area: 2186 of the 9795) keep two cells, as the pane's
// Japanese font draws them, though Unicode's default width would make them narrow.
void TestPaneCells::cp932Characters() {
    const auto check = [](std::string_view bytes) {
        const std::u16string u = qm::Cp932ToUtf16(bytes);
        const QString text = QString::fromUtf16(u.data(), qsizetype(u.size()));
        if (text.isEmpty() || text.contains(QChar::ReplacementCharacter) || text == u"\t" ||
            CharLengthAt(text, 0) != text.size())
            return; // no character, or the tab with its own rule
        const char32_t c = text.toUcs4().front();
        QVERIFY2(CharCellsAt(text, 0, 0) == int(bytes.size()),
                 qPrintable(QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0'))));
    };
    for (int b = 0; b < 0x100 && !QTest::currentTestFailed(); ++b) check(std::string(1, char(b)));
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead >= 0xA0 && lead < 0xE0) continue; // single-byte katakana
        for (int trail = 0x40; trail <= 0xFC && !QTest::currentTestFailed(); ++trail)
            if (trail != 0x7F) check(std::string{char(lead), char(trail)});
    }
}

void TestPaneCells::fountain_data() {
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

void TestPaneCells::fountain() {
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

QTEST_GUILESS_MAIN(TestPaneCells)
#include "tst_PaneCells.moc"
