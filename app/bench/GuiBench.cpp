// GuiBench: drives the real window offscreen and prints the speed figures of the big-text paths.
// Run: QT_QPA_PLATFORM=offscreen quillmesh-gui-bench
//          [file-road | auto-align | long-lines | book [prose.txt] | project [a.txt b.txt]]
#include "DialogSeam.h"
#include "TQuillmesh.h"
#include "editor/TEditor.h"
#include "project/ProjectWriter.h"
#include "tests/TempSettingsHome.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <fstream>
#include <limits>
#include <malloc.h>
#include <string>

using qm::gui::TQuillmesh;

// The measured windows keep their settings away from those of the user running the bench.
static qm::gui::test::TempSettingsHome settingsHome;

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

// Settles until DIVIDING has put all its lines in the sentence panes.
void SettleDivided(TQuillmesh& window) {
    Settle();
    while (window.Dividing() || window.Editor(1)->Filling() || window.Editor(2)->Filling())
        QApplication::processEvents();
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    return -1;
}

// Starts a new peak: the peak resident size becomes the current one.
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Japanese sentences of about 40 characters, one a line.
QString JapaneseLines(int lines) {
    const QString sentence = QString::fromUtf8(
        "\xe7\xbf\xbb\xe8\xa8\xb3\xe8\x80\x85\xe3\x81\xaf\xe6\x96\x87\xe3\x82\x92"
        "\xe4\xb8\x80\xe8\xa1\x8c\xe3\x81\x9a\xe3\x81\xa4\xe4\xb8\xa6\xe3\x81\xb9"
        "\xe3\x81\xa6\xe7\xa2\xba\xe3\x81\x8b\xe3\x82\x81\xe3\x82\x8b\xe3\x80\x82");
    QString text;
    text.reserve(qsizetype(lines) * (sentence.size() * 2 + 8));
    for (int i = 0; i < lines; ++i) text += sentence + sentence + QString::number(i) + u'\n';
    return text;
}

// Recycle of 100,000 pairs in each format, Save as Text of a 20 MB result pane in each code,
// and Open Source Text of a 10 MB UTF-8 file.
void FileRoad(const QString& english) {
    QTemporaryDir dir;
    qm::gui::ScriptedDialogs dialogs;
    qm::gui::TQuillmesh window(&dialogs);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return;
    QString flat = english;
    flat.replace(u'\n', u' ');
    const QStringList a = flat.split(QStringLiteral(". ")).mid(0, 100000);
    window.Editor(1)->SetWholeText(a.join(QStringLiteral(".\n")) + u'\n');
    window.Editor(2)->SetWholeText(JapaneseLines(100000));
    window.OpenCombineExecute();
    Settle();
    const char* const formats[] = {"vertical", "horizontal", "TMX"};
    const char* const goals[] = {"< 500", "none", "< 1000"};
    for (int f = 0; f < 3; ++f) {
        window.findChild<QRadioButton*>(QStringLiteral("RGFormat%1").arg(f))->click();
        QElapsedTimer t;
        t.start();
        window.ExeRecycleExecute();
        Settle();
        const double shown = Ms(t);
        // The rest is appended while the window waits for input: the longest step is the
        // longest the window can keep a user waiting.
        double longest = 0;
        while (window.Editor(5)->Filling()) {
            QElapsedTimer step;
            step.start();
            QApplication::processEvents();
            longest = std::max(longest, Ms(step));
        }
        std::printf("Recycle %6d pairs, %-10s       %8.1f ms shown (goal %s), %8.1f ms complete,"
                    " longest step %.1f ms, %d lines\n",
                    std::min(window.Editor(1)->Lines().Count(), window.Editor(2)->Lines().Count()),
                    formats[f], shown, goals[f], Ms(t), longest, window.Editor(5)->Lines().Count());
    }

    // A 20 MB result pane: vertical pairs repeated until the text is that big.
    QString result;
    {
        window.findChild<QRadioButton*>(QStringLiteral("RGFormat0"))->click();
        window.ExeRecycleExecute();
        const QString once = window.Editor(5)->WholeText();
        const std::string bytes = [&] {
            std::string b;
            for (const QChar c : once) b += c.unicode() < 0x80 ? 1 : 2;
            return b;
        }();
        const double factor = 20e6 / double(bytes.size());
        for (int i = 0; i < int(factor); ++i) result += once;
        result += once.left(int(double(once.size()) * (factor - int(factor))));
        const qsizetype nl = result.lastIndexOf(u'\n');
        result.truncate(nl + 1);
    }
    window.Editor(5)->SetWholeText(result);
    result.clear();
    result.squeeze();
    Settle();
    const char* const codes[] = {"", "Unicode", "UTF", "SJIS", "JIS", "EUC"};
    for (int code : {3, 1, 2, 4, 5}) { // Shift_JIS first: its size is the text's size
        window.findChild<QAction*>(QString::fromLatin1(codes[code]))->trigger();
        const QString path = dir.filePath(QStringLiteral("saved-%1.txt").arg(codes[code]));
        dialogs.fileNames.push_back(path);
        // Freed memory goes back to the system first, so that what the save takes shows.
        malloc_trim(0);
        const long before = StatusKb("VmRSS");
        ResetPeak();
        QElapsedTimer t;
        t.start();
        window.SaveAsExecute();
        const double ms = Ms(t);
        const long extra = StatusKb("VmHWM") - before;
        const long sjisKb =
            long(QFile(dir.filePath(QStringLiteral("saved-SJIS.txt"))).size() / 1024);
        std::printf(
            "Save as Text, %ld MB pane, %-7s      %8.1f ms  (goal < 500), extra memory %ld MB"
            " = %.2f x the text (goal <= 3)\n",
            sjisKb / 1024, codes[code], ms, extra / 1024, double(extra) / double(sjisKb));
    }
    if (!dialogs.errors.isEmpty())
        std::printf("errors: %s\n", qPrintable(dialogs.errors.join(u'\n')));

    // Open Source Text of a 10 MB UTF-8 file (Japanese and English lines).
    const QString source = dir.filePath(QStringLiteral("source.txt"));
    {
        QFile f(source);
        f.open(QIODevice::WriteOnly);
        QString text = JapaneseLines(60000);
        text += english.left(10 * 1000 * 1000 - text.toUtf8().size());
        f.write(text.toUtf8());
    }
    window.OpenAnalyzeExecute();
    Settle();
    QElapsedTimer t;
    t.start();
    window.OpenSourceFile(qm::gui::Side::A, source);
    Settle();
    std::printf("Open Source Text, 10 MB UTF-8:      %8.1f ms  (goal < 500), %d lines\n", Ms(t),
                window.Editor(3)->Lines().Count());
}

// Auto Align of 10,000 English and Japanese sentences: how long the window's own thread is
// ever busy while the aligner works (the longest the user can wait for an answer), and the
// step that puts the result in the panes.
void AutoAlign(const QString& english) {
    qm::gui::ScriptedDialogs dialogs;
    TQuillmesh window(&dialogs);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return;
    QString flat = english;
    flat.replace(u'\n', u' ');
    const QStringList a = flat.split(QStringLiteral(". ")).mid(0, 10000);
    window.Editor(1)->SetWholeText(a.join(QStringLiteral(".\n")) + u'\n');
    window.Editor(2)->SetWholeText(JapaneseLines(10000));
    Settle();
    QElapsedTimer t;
    t.start();
    window.ExeAutoAlignExecute();
    const double started = Ms(t);
    // The last step puts the result in the panes; the steps before it are the window's
    // answers to input while the aligner works (each step handles what is waiting, so its
    // time is the window's own work, not time spent waiting for events).
    double longest = 0, last = 0;
    while (window.AutoAligning()) {
        QElapsedTimer step;
        step.start();
        QApplication::processEvents();
        longest = std::max(longest, last);
        last = Ms(step);
    }
    std::printf("Auto Align 10000 pairs:             %8.1f ms complete, %.1f ms to start,"
                " longest step while aligning %.1f ms (goal < 100), %.1f ms to fill the panes\n",
                Ms(t), started, longest, last);
}

// A single line of 20 MB (as Shift_JIS) pasted into source pane A, opened into it, and divided
// into sentence pane A with no delimiter to cut at; for each, the time until it shows and the
// time a key typed at its end then takes (with the repaint that follows).
void LongLines(TQuillmesh& window) {
    QTemporaryDir dir;
    const QString japanese = QString::fromUtf8("\xe7\xbf\xbb\xe8\xa8\xb3\xe8\x80\x85\xe3\x81\xaf");
    const struct {
        const char* name;
        QString line;
    } kinds[] = {
        {"letters without a break", QString(20'000'000, QLatin1Char('a'))},
        {"Japanese", japanese.repeated(2'500'000)},
        {"English words", QStringLiteral("the translator reads ").repeated(952'381)},
    };
    auto typed = [&](qm::gui::TEditor* pane) {
        pane->setFocus();
        QElapsedTimer t;
        t.start();
        // To the end of the long line (a divided text has an empty line after it), and type.
        QTest::keyClick(pane, Qt::Key_Home, Qt::ControlModifier);
        pane->SetCol(std::numeric_limits<int>::max());
        QTest::keyClick(pane, Qt::Key_X);
        pane->viewport()->repaint();
        return Ms(t);
    };
    for (const auto& kind : kinds) {
        QApplication::clipboard()->setText(kind.line);
        QElapsedTimer t;
        t.start();
        window.SpeedButton1Click();
        Settle();
        const double pasted = Ms(t);
        std::printf("20 MB line, %-24s pasted  %8.1f ms shown (goal < 1000), key %6.1f ms\n",
                    kind.name, pasted, typed(window.Editor(3)));
        const QString file = dir.filePath(QStringLiteral("line.txt"));
        {
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            f.write(kind.line.toUtf8());
        }
        window.Editor(3)->SetWholeText(QString());
        Settle();
        t.start();
        window.OpenSourceFile(qm::gui::Side::A, file);
        Settle();
        const double opened = Ms(t);
        std::printf("20 MB line, %-24s opened  %8.1f ms shown (goal < 1000), key %6.1f ms\n",
                    kind.name, opened, typed(window.Editor(3)));
        for (int i : {1, 2, 3, 4, 5, 11, 12, 13, 14, 15}) // no delimiter: the line stays whole
            window.findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(i))->clear();
        window.Editor(3)->SetWholeText(kind.line);
        Settle();
        t.start();
        window.findChild<QPushButton*>(QStringLiteral("ButtonDivide"))->click();
        SettleDivided(window);
        const double divided = Ms(t);
        std::printf("20 MB line, %-24s divided %8.1f ms shown (goal < 1000), key %6.1f ms\n",
                    kind.name, divided, typed(window.Editor(1)));
        std::fflush(stdout);
    }
}

// Runs the window's event loop until done() holds; the longest single step is the longest the
// window kept a user waiting meanwhile.
template <class Done> double LongestStepUntil(Done done) {
    double longest = 0;
    while (!done()) {
        QElapsedTimer step;
        step.start();
        QApplication::processEvents();
        longest = std::max(longest, Ms(step));
    }
    return longest;
}

// A book-length text through the window: DIVIDING of 10 MB of prose (a file given, such as
// manual pages rendered as text and joined by paragraph, else the made-up English) and the panes
// filled with 200,000 aligned rows and their confidence marks, as Auto Align does when its worker
// is done.  Each step's time until the window answers again, the time until the panes are complete,
// and the longest step in between.
void Book(const QString& prose) {
    qm::gui::ScriptedDialogs dialogs;
    TQuillmesh window(&dialogs);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return;
    window.Editor(3)->SetWholeText(prose);
    window.Editor(4)->SetWholeText(JapaneseLines(50000));
    Settle();
    auto busy = [&] {
        return window.Editor(1)->Filling() || window.Editor(2)->Filling() || window.Dividing();
    };
    QElapsedTimer t;
    t.start();
    window.findChild<QPushButton*>(QStringLiteral("ButtonDivide"))->click();
    const double back = Ms(t);
    double longest = LongestStepUntil([&] { return !busy(); });
    std::printf("DIVIDING %5.1f MB + %4.1f MB:       %8.1f ms back (goal < 100), %8.1f ms complete"
                " (goal < 500), longest step %.1f ms, %d + %d lines\n",
                double(prose.toUtf8().size()) / 1e6,
                double(window.Editor(4)->WholeText().toUtf8().size()) / 1e6, back, Ms(t), longest,
                window.Editor(1)->Lines().Count(), window.Editor(2)->Lines().Count());

    // 200,000 rows: the divided sentences on side A, Japanese on side B, every fifth row
    // doubtful; as the aligner's worker hands them over.
    constexpr int kRows = 200000;
    QStringList sentences = window.Editor(1)->WholeText().split(u'\n', Qt::SkipEmptyParts);
    while (sentences.size() < kRows) sentences += sentences;
    QString a = sentences.mid(0, kRows).join(u'\n') + u'\n';
    QString b = JapaneseLines(kRows);
    sentences.clear();
    std::vector<double> confidence;
    for (int i = 0; i < kRows; ++i) confidence.push_back(i % 5 ? 0.9 : 0.1);
    Settle();
    t.start();
    window.ApplyAutoAlign(std::move(a), std::move(b), confidence);
    const double shown = Ms(t);
    longest = LongestStepUntil([&] { return !busy(); });
    std::printf("Auto Align result, %d rows:     %8.1f ms back (goal < 200), %8.1f ms complete,"
                " longest step %.1f ms, %d + %d lines, row %d marked %d\n",
                kRows, shown, Ms(t), longest, window.Editor(1)->Lines().Count(),
                window.Editor(2)->Lines().Count(), kRows - 5,
                window.Editor(1)->LineMarker(kRows - 5));
}

// A project of two texts of some 10 MB (the files given, else made up) with 150,000 rows a side:
// Save Project and Open Project through the window, Open until the panes are complete, the
// longest step meanwhile, and what a recovery copy costs the window (its snapshot) and its
// worker (conversion and atomic write).
void Project(const QString& a, const QString& b) {
    qm::gui::ScriptedDialogs dialogs;
    TQuillmesh window(&dialogs);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return;
    constexpr int kRows = 150000;
    window.Editor(3)->SetWholeText(a);
    window.Editor(4)->SetWholeText(b);
    auto rowsOf = [&](const QString& text) {
        QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
        while (lines.size() < kRows) lines += lines;
        return lines.mid(0, kRows).join(u'\n') + u'\n';
    };
    std::vector<double> confidence;
    for (int i = 0; i < kRows; ++i) confidence.push_back(i % 5 ? 0.9 : 0.1);
    window.ApplyAutoAlign(rowsOf(a), rowsOf(b), confidence);
    window.Editor(1)->CompleteFill();
    window.Editor(2)->CompleteFill();
    Settle();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.qmalign"));
    QElapsedTimer t;
    t.start();
    if (!window.SaveProjectTo(path)) return;
    const double save = Ms(t);
    t.start();
    if (!window.OpenProject(path)) return;
    const double back = Ms(t);
    const double longest = LongestStepUntil([&] { return window.PanesComplete(); });
    std::printf("project, %d rows, %.1f MB file:  save %8.1f ms (goal < 500), open %8.1f ms back,"
                " %8.1f ms complete (goal < 500), longest step %.1f ms\n",
                kRows, double(QFileInfo(path).size()) / 1e6, save, back, Ms(t), longest);

    // Where a save's time goes: the snapshot, its conversion, the file.
    t.start();
    const qm::gui::WindowSnapshot whole = window.Snapshot();
    const double snap = Ms(t);
    t.start();
    const qm::AlignProject project = qm::gui::ProjectOf(whole);
    const double convert = Ms(t);
    t.start();
    qm::SaveProject(QFile::encodeName(path).toStdString(), project);
    std::printf("  of a save:                     snapshot %8.1f ms, conversion %8.1f ms, file"
                " %8.1f ms\n",
                snap, convert, Ms(t));

    // The recovery copy: the snapshot is all the window waits for.
    qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("state"))));
    window.StartRecovery();
    double worst = 0;
    for (int i = 0; i < 3; ++i) {
        t.start();
        const qm::gui::WindowSnapshot snapshot = window.Snapshot();
        worst = std::max(worst, Ms(t));
        t.start();
        (void)qm::gui::ProjectOf(snapshot);
        if (i == 2)
            std::printf("recovery copy:                   snapshot %8.1f ms worst (goal < 20),"
                        " conversion on the worker %8.1f ms\n",
                        worst, Ms(t));
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QElapsedTimer start;
    start.start();
    QApplication app(argc, argv);
    // "file-road" measures only Recycle, Save as Text and Open Source Text.
    const bool fileRoadOnly = argc > 1 && std::string(argv[1]) == "file-road";
    if (fileRoadOnly) {
        FileRoad(EnglishText(10 * 1000 * 1000));
        return 0;
    }
    if (argc > 1 && std::string(argv[1]) == "book") {
        QString prose = EnglishText(10 * 1000 * 1000);
        if (argc > 2) {
            QFile f(QString::fromLocal8Bit(argv[2]));
            if (!f.open(QIODevice::ReadOnly)) return 1;
            prose = QString::fromUtf8(f.readAll());
        }
        Book(prose);
        return 0;
    }
    if (argc > 1 && std::string(argv[1]) == "project") {
        QString a = EnglishText(10 * 1000 * 1000), b = JapaneseLines(150000);
        if (argc > 3) {
            QFile fa(QString::fromLocal8Bit(argv[2])), fb(QString::fromLocal8Bit(argv[3]));
            if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return 1;
            a = QString::fromUtf8(fa.readAll());
            b = QString::fromUtf8(fb.readAll());
        }
        Project(a, b);
        return 0;
    }
    if (argc > 1 && std::string(argv[1]) == "auto-align") {
        AutoAlign(EnglishText(2 * 1000 * 1000));
        return 0;
    }
    TQuillmesh window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    Settle();
    if (argc > 1 && std::string(argv[1]) == "long-lines") {
        LongLines(window);
        return 0;
    }
    std::printf("window shown from start:            %8.1f ms  (goal < 500)\n", Ms(start));

    const QString source = EnglishText(10 * 1000 * 1000);
    QElapsedTimer t;
    t.start();
    window.Editor(3)->SetWholeText(source);
    Settle();
    std::printf("10 MB set into source pane A:       %8.1f ms\n", Ms(t));

    t.start();
    window.findChild<QPushButton*>(QStringLiteral("ButtonDivide"))->click();
    SettleDivided(window);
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
    LongLines(window);
    window.Editor(3)->SetWholeText(QString());
    window.hide();
    AutoAlign(source);
    FileRoad(source);
    return 0;
}
