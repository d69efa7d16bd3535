// Screenshot: shows the window with an English text and its Japanese translation divided, and
// saves a picture of it.
// Usage: quillmesh-screenshot OUTPUT.png [TEXT_A TEXT_B] [--delims-b LANG] [--combine]
//                             [--auto-align] [--stay]
// The texts are opened as Open Source Text opens them; by default the example texts of the
// repository.  --combine shows the Combine page with the pairs as a TMX document;
// --auto-align shows the Analyze page after Auto Align, with the confidence marks, or with
// --combine the Combine page of the aligned pairs.  --delims-b LANG divides text B by that
// language's delimiters (fr, zh, ...) instead of the Japanese full stop.
#include "TQuillmesh.h"
#include "divide/DelimiterSets.h"
#include "editor/TEditor.h"
#include "tests/TempSettingsHome.h"

#include <QApplication>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstdio>
#include <optional>

// The picture shows the initial looks, whatever the user running it has set.
static qm::gui::test::TempSettingsHome settingsHome;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool stay = args.removeAll(QStringLiteral("--stay")) > 0;
    const bool combine = args.removeAll(QStringLiteral("--combine")) > 0;
    const bool autoAlign = args.removeAll(QStringLiteral("--auto-align")) > 0;
    std::optional<qm::DelimiterSet> delimsB;
    if (const qsizetype at = args.indexOf(QStringLiteral("--delims-b")); at >= 0) {
        delimsB =
            at + 1 < args.size() ? qm::DelimiterSetNamed(args[at + 1].toStdString()) : std::nullopt;
        if (!delimsB) {
            std::fprintf(stderr, "quillmesh-screenshot: --delims-b needs a known language\n");
            return 1;
        }
        args.remove(at, 2);
    }
    if (args.isEmpty()) {
        std::fprintf(
            stderr,
            "usage: quillmesh-screenshot OUTPUT.png [TEXT_A TEXT_B] [--delims-b LANG] [--combine] "
            "[--auto-align] [--stay]\n");
        return 1;
    }
    const QString a = args.size() > 2 ? args[1] : QStringLiteral(QM_EXAMPLES_DIR "/english.txt");
    const QString b = args.size() > 2 ? args[2] : QStringLiteral(QM_EXAMPLES_DIR "/japanese.txt");

    qm::gui::TQuillmesh window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 2;
    if (delimsB) window.FillDelimiters(qm::gui::Side::B, *delimsB);
    window.OpenFiles({a, b});
    window.findChild<QPushButton*>(QStringLiteral("ButtonDivide"))->click();
    if (autoAlign) {
        window.ExeAutoAlignExecute();
        if (!QTest::qWaitFor([&window] { return !window.AutoAligning(); }, 60000)) return 4;
    }
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        std::fprintf(stderr, "the window did not become active\n");
    if (combine) {
        window.OpenCombineExecute();
        window.findChild<QRadioButton*>(QStringLiteral("RGFormat2"))->click();
        window.ExeRecycleExecute();
        // The first translation units in view, below the header.
        window.Editor(5)->setFocus();
        window.Editor(5)->SetRow(22);
        window.Editor(5)->BringCaretIntoView();
    } else if (autoAlign) {
        // The first pair that Auto Align doubts, with its marks in view.
        window.Editor(1)->setFocus();
        window.ExeNextDoubtfulExecute();
    } else {
        window.Editor(1)->setFocus();
        for (int i = 0; i < 4; ++i) QTest::keyClick(window.Editor(1), Qt::Key_Down);
    }
    QTest::qWait(300);
    if (!window.grab().save(args[0])) return 3;
    return stay ? app.exec() : 0;
}
