// Tests of the window's pane arithmetic: resize layout, read-outs and the pane edge of the
// conversion to the core's text and back.
#include "PaneText.h"
#include "WindowLayout.h"
#include "editor/LfText.h"
#include "editor/PaneDocument.h"

#include <QTest>

using namespace qm::gui;

class TestPaneGeometry : public QObject {
    Q_OBJECT
private slots:
    void resizeLayout_data();
    void resizeLayout();
    void readOut();
    void paneEdge_data();
    void paneEdge();
    void toCore_data();
    void toCore();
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
    // the same for UTF-8: a sequence cut short by a break, four-byte sequences, lone CR
    QTest::newRow("cut sequence before CR LF") << QByteArray("\xe3\x81\r\nx");
    QTest::newRow("emoji and lone CR") << QByteArray("\xf0\x9f\x98\x80\r\xc3\xa9\r\n");
    QTest::newRow("stray trail byte before LF") << QByteArray("a\x80\nb");
}

void TestPaneGeometry::paneEdge() {
    QFETCH(QByteArray, bytes);
    const std::string_view view(bytes.constData(), std::size_t(bytes.size()));
    const QString whole = CrLfToLf(FromCore(view));
    QCOMPARE(FromCoreLf(view), whole);
    QVERIFY(!FromCoreLf(view).contains(QLatin1Char('\r')));
}

void TestPaneGeometry::toCore_data() {
    QTest::addColumn<QString>("pane");
    QTest::addColumn<QByteArray>("core"); // CR LF separated UTF-8
    // every break a pane holds becomes CR LF
    QTest::newRow("breaks") << QStringLiteral("a\nb\u2028c\u2029d")
                            << QByteArray("a\r\nb\r\nc\r\nd");
    // an LF amid a group of four ASCII units
    QTest::newRow("LF amid ASCII")
        << QStringLiteral("ab\ncdefghij\n") << QByteArray("ab\r\ncdefghij\r\n");
    // two- and three-byte forms after a run of ASCII longer than a word
    QTest::newRow("after ASCII") << QString::fromUtf8("abcdefghijk\xc3\xa9\xed\x95\x9c")
                                 << QByteArray("abcdefghijk\xc3\xa9\xed\x95\x9c");
    // a surrogate pair is one four-byte character
    QTest::newRow("emoji") << QString::fromUtf8("\xf0\x9f\x98\x80\n")
                           << QByteArray("\xf0\x9f\x98\x80\r\n");
    // an unpaired surrogate, which no encoding holds, becomes U+FFFD
    QTest::newRow("lone high surrogate")
        << QString(QChar(0xD83D)) + QLatin1Char('\n') << QByteArray("\xef\xbf\xbd\r\n");
    QTest::newRow("lone low surrogate")
        << QLatin1Char('a') + QString(QChar(0xDE00)) << QByteArray("a\xef\xbf\xbd");
}

void TestPaneGeometry::toCore() {
    QFETCH(QString, pane);
    QFETCH(QByteArray, core);
    QCOMPARE(QByteArray::fromStdString(ToCoreCrLf(pane)), core);
    PaneDocument document;
    document.setPlainText(pane);
    QCOMPARE(QByteArray::fromStdString(ToCoreJoined(document, "\r\n")), core);
    // and back: the core's text gives the same pane text, which converts to it again
    QCOMPARE(ToCoreCrLf(FromCoreLf(core.toStdString())), core.toStdString());
}

QTEST_GUILESS_MAIN(TestPaneGeometry)
#include "tst_PaneGeometry.moc"
