// Tests of the row breaking of the panes: cells, the Japanese line-breaking rules, hanging.
#include "editor/CharCells.h"
#include "editor/RowBreaks.h"

#include <QRandomGenerator>
#include <QTest>

using namespace qm::gui;

namespace {

// The rows of a line joined with "|".
QString Rows(const QString& line, int wrap) {
    std::vector<int> starts;
    BreakRows(line, wrap, starts);
    QStringList rows;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const int end = i + 1 < starts.size() ? starts[i + 1] : int(line.size());
        rows << line.mid(starts[i], end - starts[i]);
    }
    return rows.join(u'|');
}

} // namespace

class TestRowBreaks : public QObject {
    Q_OBJECT
private slots:
    void rows_data();
    void rows();
    void randomLinesKeepTheRules();
};

void TestRowBreaks::rows_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("wrap");
    QTest::addColumn<QString>("rows");
    QTest::newRow("fits") << "abc" << 80 << "abc";
    QTest::newRow("no wrapping") << QString(300, u'a') << 0 << QString(300, u'a');
    // a word longer than a row breaks where the row is full
    QTest::newRow("long word") << "abcdefghij" << 4 << "abcd|efgh|ij";
    // words go down whole; the space before them stays on the row
    QTest::newRow("words") << "ab cd ef" << 4 << "ab |cd |ef";
    // spaces past the wrap position hang
    QTest::newRow("hanging spaces") << "abcd  efgh" << 4 << "abcd  |efgh";
    // 、 and 。 hang past the wrap position, as do , and .
    QTest::newRow("hanging comma") << "ああ、い" << 4 << "ああ、|い";
    QTest::newRow("hanging full stop") << "ああ。い" << 4 << "ああ。|い";
    QTest::newRow("hanging period") << "ああ.い" << 4 << "ああ.|い";
    // only one mark hangs; the second may not begin a row, so a character goes down with both
    QTest::newRow("full stop and bracket") << "あああ。」い" << 6 << "ああ|あ。」|い";
    // a closing bracket may not begin a row: the character before it goes down too
    QTest::newRow("closing bracket") << "あああ」い" << 6 << "ああ|あ」い";
    // an opening bracket may not end a row
    QTest::newRow("opening bracket") << "ああ「い" << 6 << "ああ|「い";
    // a long run of forbidden characters still breaks somewhere
    QTest::newRow("only closers") << "」」」」」" << 4 << "」」|」」|」";
    // a tab fills to the next multiple of eight cells
    QTest::newRow("tab") << "a\tb" << 8 << "a\t|b";
    // half-width katakana take one cell
    QTest::newRow("half-width") << "ｱｲｳｴｵ" << 4 << "ｱｲｳｴ|ｵ";
    // a wide character outside the BMP (a surrogate pair) takes two cells
    QTest::newRow("surrogate pairs") << "😀😀😀" << 4 << "😀😀|😀";
    // a combining accent takes none and stays on the row of its letter
    QTest::newRow("combining marks") << "e\u0301e\u0301e\u0301" << 2 << "e\u0301e\u0301|e\u0301";
    // Hangul is wide, Cyrillic that code page 932 lacks narrow
    QTest::newRow("hangul and cyrillic") << "한국їґ" << 5 << "한국ї|ґ";
}

void TestRowBreaks::rows() {
    QFETCH(QString, line);
    QFETCH(int, wrap);
    QFETCH(QString, rows);
    QCOMPARE(Rows(line, wrap), rows);
    QCOMPARE(RowCount(line, wrap), int(rows.count(u'|')) + 1);
}

void TestRowBreaks::randomLinesKeepTheRules() {
    // Seeded random lines of characters the rules treat differently.
    const QStringList alphabet = {"a", "b", " ", "あ", "、", "。", "」", "「", "\t", "ｱ", "😀"};
    QRandomGenerator rng(2026);
    for (int n = 0; n < 3000; ++n) {
        QString line;
        const int length = 1 + int(rng.bounded(60));
        for (int i = 0; i < length; ++i) line += alphabet[int(rng.bounded(alphabet.size()))];
        const int wrap = 1 + int(rng.bounded(24));
        std::vector<int> starts;
        BreakRows(line, wrap, starts);
        QCOMPARE(int(starts.size()), RowCount(line, wrap));
        QCOMPARE(starts.front(), 0);
        starts.push_back(int(line.size()));
        for (std::size_t r = 0; r + 1 < starts.size(); ++r) {
            QVERIFY2(starts[r] < starts[r + 1], qPrintable(line));
            // A row fits, less its trailing spaces and one hanging mark, unless what is left
            // is a single character (a row holds at least one).
            QString row = line.mid(starts[r], starts[r + 1] - starts[r]);
            while (row.size() > 1 && row.endsWith(u' ')) row.chop(1);
            if (row.size() > 1 && QStringLiteral("、。").contains(row.back())) row.chop(1);
            const bool single = row.size() == CharLengthAt(row, 0);
            QVERIFY2(single || CellColumn(row) <= wrap,
                     qPrintable(QStringLiteral("%1 at %2: row %3 of %4")
                                    .arg(line)
                                    .arg(wrap)
                                    .arg(r)
                                    .arg(Rows(line, wrap))));
            // No row is cut inside a surrogate pair.
            QVERIFY(!line[starts[r + 1] - 1].isHighSurrogate());
        }
    }
}

QTEST_MAIN(TestRowBreaks)
#include "tst_RowBreaks.moc"
