// Tests of the window's pane arithmetic: resize layout, read-outs and the pane edge of the
// code page 932 conversion.
#include "PaneText.h"
#include "WindowLayout.h"
#include "editor/LfText.h"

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
}

void TestPaneGeometry::paneEdge() {
    QFETCH(QByteArray, bytes);
    const std::string_view view(bytes.constData(), std::size_t(bytes.size()));
    const QString whole = CrLfToLf(FromCp932(view));
    QCOMPARE(FromCp932Lf(view), whole);
    QVERIFY(!FromCp932Lf(view).contains(QLatin1Char('\r')));
}

QTEST_GUILESS_MAIN(TestPaneGeometry)
#include "tst_PaneGeometry.moc"
