// GuiBench: drives the real window offscreen and prints the speed figures of the big-text paths.
// Run: QT_QPA_PLATFORM=offscreen quillmesh-gui-bench
#include "TEditor.h"
#include "TQuillmesh.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <cstdio>

using qm::gui::TQuillmesh;

namespace {

// About `bytes` of English prose: sentences of twelve to nineteen words, paragraphs of five,
// which divide into about 150,000 lines for 10 MB.
QString EnglishText(qsizetype bytes) {
    static const char* const words[] = {"the",       "translator", "reads",   "a",    "sentence",
                                        "and",       "its",        "partner", "line", "aligned",
                                        "carefully", "with",       "care"};
    QString text;
    text.reserve(bytes + 200);
    QRandomGenerator rng(7);
    int sentence = 0;
    while (text.size() < bytes) {
        const int n = 12 + int(rng.bounded(8));
        for (int i = 0; i < n; ++i) {
            if (i) text += QLatin1Char(' ');
            text += QLatin1String(words[rng.bounded(int(std::size(words)))]);
        }
        text += QStringLiteral(". ");
        if (++sentence % 5 == 0) text += QLatin1Char('\n');
    }
    return text;
}

double Ms(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

} // namespace

int main(int argc, char* argv[]) {
    QElapsedTimer start;
    start.start();
    QApplication app(argc, argv);
    TQuillmesh window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    Settle();
    std::printf("window shown from start:            %8.1f ms  (goal < 500)\n", Ms(start));

    const QString source = EnglishText(10 * 1000 * 1000);
    QElapsedTimer t;
    t.start();
    window.Editor(3)->SetWholeText(source);
    Settle();
    std::printf("10 MB set into source pane A:       %8.1f ms\n", Ms(t));

    t.start();
    window.findChild<QPushButton*>(QStringLiteral("ButtonDivide"))->click();
    Settle();
    std::printf("DIVIDING 10 MB into %6d lines:    %8.1f ms  (goal < 1000)\n",
                window.Editor(1)->Lines().Count(), Ms(t));

    // Sentence pane B gets as many lines, so that the synchronisation has a partner to move.
    window.Editor(2)->SetWholeText(window.Editor(1)->WholeText());
    window.Editor(1)->setFocus();
    Settle();
    QRandomGenerator rng(11);
    const int lines = window.Editor(1)->Lines().Count();
    constexpr int kMoves = 500;
    double total = 0, worst = 0;
    for (int i = 0; i < kMoves; ++i) {
        t.start();
        window.Editor(1)->SetRow(int(rng.bounded(lines)));
        const double ms = Ms(t);
        total += ms;
        worst = std::max(worst, ms);
    }
    std::printf("caret move with synchronisation:    %8.3f ms mean, %.3f ms worst  (goal < 1)\n",
                total / kMoves, worst);

    QString blanks;
    for (int i = 0; i < 100000; ++i) blanks += QStringLiteral("a sentence line of the pane\n\n");
    window.Editor(1)->SetWholeText(blanks);
    Settle();
    t.start();
    window.findChild<QAction*>(QStringLiteral("MnuDelBlanks"))->trigger();
    Settle();
    std::printf("Delete Blank lines, 200000 lines:   %8.1f ms  (goal < 300), %d lines left\n",
                Ms(t), window.Editor(1)->Lines().Count());
    return 0;
}
