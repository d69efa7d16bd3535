// Tests of the pane's document: its lines and positions after edits, checked against a plain
// string, and undo and redo of edit blocks giving back each text exactly.
#include "editor/PaneDocument.h"

#include <QRandomGenerator>
#include <QTest>

using namespace qm::gui;

namespace {

// A random piece of text of up to maxLength units from the alphabet (whose breaks make lines).
QString RandomText(QRandomGenerator& rng, const QString& alphabet, int maxLength) {
    QString s;
    const int n = int(rng.bounded(maxLength + 1));
    for (int i = 0; i < n; ++i) s += alphabet[int(rng.bounded(int(alphabet.size())))];
    return s;
}

// Replaces a random range of the document (at most maxRemoved long) with random text, through
// a cursor, and the same range of the reference string.
void RandomEdit(QRandomGenerator& rng, PaneDocument& doc, QString& reference,
                const QString& alphabet, int maxLength, int maxRemoved) {
    const int from = int(rng.bounded(int(reference.size()) + 1));
    const int to = from + int(rng.bounded(std::min(maxRemoved, int(reference.size()) - from) + 1));
    const QString text = RandomText(rng, alphabet, maxLength);
    PaneCursor c(&doc, to);
    c.setPosition(from, PaneCursor::KeepAnchor);
    c.insertText(text);
    reference.replace(from, to - from, text);
    QCOMPARE(c.position(), from + int(text.size()));
}

// The document reads as the reference does: its text, line count, and for every position its
// line and character, and for every line its start.
void CheckAgainst(const PaneDocument& doc, const QString& reference) {
    QCOMPARE(doc.toPlainText(), reference);
    QCOMPARE(doc.characterCount(), int(reference.size()) + 1);
    QCOMPARE(doc.blockCount(), int(reference.count(u'\n')) + 1);
    int line = 0, lineStart = 0;
    for (int p = 0; p <= reference.size(); ++p) {
        QCOMPARE(doc.blockAt(p), line);
        QCOMPARE(doc.characterAt(p), p < reference.size() ? reference[p] : QChar());
        if (p == lineStart) QCOMPARE(doc.blockPosition(line), p);
        if (p < reference.size() && reference[p] == u'\n') {
            QCOMPARE(doc.blockLength(line), p - lineStart + 1);
            ++line;
            lineStart = p + 1;
        }
    }
}

} // namespace

class TestPaneDocument : public QObject {
    Q_OBJECT
private slots:
    void editsKeepPositionsAndLines_data();
    void editsKeepPositionsAndLines();
    void undoAndRedoGiveEachTextBack_data();
    void undoAndRedoGiveEachTextBack();
};

void TestPaneDocument::editsKeepPositionsAndLines_data() {
    QTest::addColumn<QString>("alphabet");
    QTest::addColumn<int>("maxLength");  // of the text an edit puts in
    QTest::addColumn<int>("maxRemoved"); // of the text it takes away
    QTest::addColumn<int>("edits");
    // typing and deleting within lines, now and then a break
    QTest::newRow("small edits") << QStringLiteral("abc d\n") << 3 << 3 << 400;
    // mostly breaks: many short lines, joined and split, lines of a chunk and beyond
    QTest::newRow("many lines") << QStringLiteral("a\n\n\n") << 40 << 30 << 300;
    // pieces of hundreds of lines pasted and cut: chunks split and merged
    QTest::newRow("big pieces") << QStringLiteral("xy\n") << 2000 << 2500 << 60;
    // surrogate pairs (split too) and kana: positions count UTF-16 units
    QTest::newRow("wide characters") << QStringLiteral("\U0001F600\u3042\n") << 8 << 6 << 200;
}

void TestPaneDocument::editsKeepPositionsAndLines() {
    QFETCH(QString, alphabet);
    QFETCH(int, maxLength);
    QFETCH(int, maxRemoved);
    QFETCH(int, edits);
    QRandomGenerator rng(11);
    PaneDocument doc;
    QString reference;
    CheckAgainst(doc, reference);
    for (int i = 0; i < edits; ++i) {
        RandomEdit(rng, doc, reference, alphabet, maxLength, maxRemoved);
        if (i % 20 == 19) CheckAgainst(doc, reference);
    }
    CheckAgainst(doc, reference);
    // A whole new text, breaks as U+2029 too, reads as its LF form.
    QString whole = RandomText(rng, alphabet + QChar(0x2029), 5000);
    doc.setPlainText(whole);
    CheckAgainst(doc, whole.replace(QChar(0x2029), u'\n'));
    // And a few lines in place of them all.
    doc.setPlainText(u"a\nb");
    CheckAgainst(doc, QStringLiteral("a\nb"));
}

void TestPaneDocument::undoAndRedoGiveEachTextBack_data() {
    QTest::addColumn<int>("maxBlock"); // edits in an edit block at most
    QTest::addColumn<bool>("join");    // blocks that join the step before now and then
    // every edit a step of its own
    QTest::newRow("single edits") << 1 << false;
    // several edits a step
    QTest::newRow("edit blocks") << 6 << false;
    // and some blocks going on the step before, as runs of typing do
    QTest::newRow("joined blocks") << 6 << true;
}

void TestPaneDocument::undoAndRedoGiveEachTextBack() {
    QFETCH(int, maxBlock);
    QFETCH(bool, join);
    QRandomGenerator rng(5);
    const QString alphabet = QStringLiteral("ab \n");
    PaneDocument doc;
    QString reference = RandomText(rng, alphabet, 3000);
    doc.setPlainText(reference);
    QVERIFY(!doc.isUndoAvailable());
    // The text after each step, the first before any.
    QStringList texts{reference};
    for (int step = 0; step < 80; ++step) {
        PaneCursor c(&doc);
        const bool joins = join && step > 0 && rng.bounded(3) == 0;
        if (joins) {
            c.joinPreviousEditBlock();
            texts.removeLast();
        } else {
            c.beginEditBlock();
        }
        const int edits = 1 + int(rng.bounded(maxBlock));
        for (int i = 0; i < edits; ++i) RandomEdit(rng, doc, reference, alphabet, 30, 30);
        c.endEditBlock();
        texts.append(reference);
    }
    QCOMPARE(doc.availableUndoSteps(), int(texts.size()) - 1);
    for (qsizetype i = texts.size() - 2; i >= 0; --i) {
        doc.undo();
        QCOMPARE(doc.toPlainText(), texts[i]);
    }
    QVERIFY(!doc.isUndoAvailable());
    for (qsizetype i = 1; i < texts.size(); ++i) {
        doc.redo();
        QCOMPARE(doc.toPlainText(), texts[i]);
    }
    QVERIFY(!doc.isRedoAvailable());
    CheckAgainst(doc, reference);
}

QTEST_GUILESS_MAIN(TestPaneDocument)
#include "tst_PaneDocument.moc"
