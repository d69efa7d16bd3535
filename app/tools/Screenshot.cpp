// Screenshot: shows the window with an English text and its Japanese translation divided, and
// saves a picture of it.  Usage: quillmesh-screenshot OUTPUT.png [TEXT_A TEXT_B] [--stay]
// The texts are Shift_JIS or ASCII files; by default the example texts of the repository.
#include "PaneText.h"
#include "TEditor.h"
#include "TQuillmesh.h"

#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <cstdio>

namespace {

QString ReadCp932(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    const QByteArray bytes = file.readAll();
    return qm::gui::FromCp932Lf(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool stay = args.removeAll(QStringLiteral("--stay")) > 0;
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: quillmesh-screenshot OUTPUT.png [TEXT_A TEXT_B] [--stay]\n");
        return 1;
    }
    const QString a = args.size() > 2 ? args[1] : QStringLiteral(QM_EXAMPLES_DIR "/english.txt");
    const QString b = args.size() > 2 ? args[2] : QStringLiteral(QM_EXAMPLES_DIR "/japanese.txt");

    qm::gui::TQuillmesh window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 2;
    window.Editor(3)->SetWholeText(ReadCp932(a));
    window.Editor(4)->SetWholeText(ReadCp932(b));
    window.findChild<QPushButton*>(QStringLiteral("ButtonDivide"))->click();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        std::fprintf(stderr, "the window did not become active\n");
    window.Editor(1)->setFocus();
    for (int i = 0; i < 4; ++i) QTest::keyClick(window.Editor(1), Qt::Key_Down);
    QTest::qWait(300);
    if (!window.grab().save(args[0])) return 3;
    return stay ? app.exec() : 0;
}
