// Tests of the pane document's one line-change channel: which lines an edit replaces, and the
// line markers that follow it.
#include "editor/LineMarkers.h"
#include "editor/PaneDocument.h"

#include <QTest>

using namespace qm::gui;

Q_DECLARE_METATYPE(qm::gui::LineChange)

namespace {

// Four lines, marked with symbols 0 to 3.
const QString kText = QStringLiteral("a0\na1\na2\na3");

// The markers of the document's lines, one character a line: the symbol, or "." for none.
QString MarkersOf(const LineMarkers& markers, const PaneDocument& doc) {
    QString s;
    for (int line = 0; line < doc.blockCount(); ++line)
        s += markers.At(line) < 0 ? QChar(u'.') : QChar(u'0' + markers.At(line));
    return s;
}

// A document holding kText, marked, whose changes are recorded and followed by the markers.
struct Followed {
    PaneDocument document{nullptr};
    LineMarkers markers;
    QList<LineChange> changes;

    Followed() {
        document.setPlainText(kText);
        for (int line = 0; line < 4; ++line) markers.Set(line, line, 4);
        document.OnLinesChanged = [this](const LineChange& c) {
            changes.append(c);
            markers.Change(c);
        };
    }

    // Replaces [from, to) with text in one step, as the pane edits.
    void Replace(int from, int to, const QString& text) {
        PaneCursor c(&document);
        c.beginEditBlock();
        c.setPosition(from);
        c.setPosition(to, PaneCursor::KeepAnchor);
        c.insertText(text);
        c.endEditBlock();
    }
};

} // namespace

class TestLineChange : public QObject {
    Q_OBJECT
private slots:
    void edits_data();
    void edits();
    void undoOfWholeLinesKeepsMarkers();
};

void TestLineChange::edits_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("text");
    QTest::addColumn<LineChange>("change");
    QTest::addColumn<QString>("markers");
    // typing within a line replaces that line: it loses its marker
    QTest::newRow("type") << 4 << 4 << "x" << LineChange{1, 1, 1} << "0.23";
    // a line's text replaced up to its break is still an edit of the line
    QTest::newRow("retype line") << 3 << 5 << "b1" << LineChange{1, 1, 1} << "0.23";
    // a break at a line's start puts a new line before it; the line moves down with its marker
    QTest::newRow("break at start") << 3 << 3 << "\n" << LineChange{1, 0, 1} << "0.123";
    // a break within a line makes two new lines of it
    QTest::newRow("break within") << 4 << 4 << "\n" << LineChange{1, 1, 2} << "0..23";
    // whole lines pasted at a line's start: only the pasted lines are new
    QTest::newRow("paste lines") << 6 << 6 << "p\nq\n" << LineChange{2, 0, 2} << "01..23";
    // whole lines cut: the line after them keeps its marker
    QTest::newRow("cut lines") << 3 << 9 << "" << LineChange{1, 2, 0} << "03";
    // a break taken out joins two lines into one new line
    QTest::newRow("join") << 5 << 6 << "" << LineChange{1, 2, 1} << "0.3";
    // a change that spans every line replaces them all, even where a line reads the same
    QTest::newRow("whole text") << 0 << 11 << "a0\nb\na3" << LineChange{0, 4, 3} << "...";
}

void TestLineChange::edits() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, text);
    QFETCH(LineChange, change);
    QFETCH(QString, markers);
    Followed f;
    f.Replace(from, to, text);
    QCOMPARE(f.changes.size(), 1);
    const LineChange got = f.changes.front();
    QCOMPARE(QList<int>({got.first, got.removed, got.inserted}),
             QList<int>({change.first, change.removed, change.inserted}));
    QCOMPARE(MarkersOf(f.markers, f.document), markers);
}

void TestLineChange::undoOfWholeLinesKeepsMarkers() {
    Followed f;
    f.Replace(3, 3, QStringLiteral("\n"));
    f.document.undo();
    // the undo takes the new line out again: the line after it is the marked line as it was
    QCOMPARE(f.changes.size(), 2);
    QVERIFY(f.changes.back() == (LineChange{1, 1, 0}));
    QCOMPARE(MarkersOf(f.markers, f.document), QStringLiteral("0123"));
}

QTEST_GUILESS_MAIN(TestLineChange)
#include "tst_LineChange.moc"
