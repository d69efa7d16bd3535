// main: starts Quillmesh, opens the files named on the command line and runs the window.
#include "IconTheme.h"
#include "QuillmeshVersion.h"
#include "StartOptions.h"
#include "TQuillmesh.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    // --help and --version answer on the terminal without opening a window or a display.
    switch (qm::gui::ReadStartRequest(std::vector<std::string>(argv + 1, argv + argc))) {
    case qm::gui::StartRequest::Help:
        return std::fputs(qm::gui::kWindowUsage, stdout) < 0 || std::fflush(stdout) != 0;
    case qm::gui::StartRequest::Version:
        return std::fputs("quillmesh " QM_VERSION "\n", stdout) < 0 || std::fflush(stdout) != 0;
    case qm::gui::StartRequest::Window: break;
    }
    QApplication app(argc, argv);
    QApplication::setWindowIcon(qm::gui::ApplicationIcon());
    qm::gui::TQuillmesh window;
    window.show();
    // quillmesh A.txt B.txt: A into source pane A, B into source pane B; "--" ends the options.
    QStringList files = app.arguments().mid(1);
    if (const qsizetype end = files.indexOf(QStringLiteral("--")); end >= 0) files.removeAt(end);
    // After a crash, the work of the window that crashed is offered back first; the files named
    // open when it is not taken.
    if (!window.StartRecovery()) window.OpenFiles(files);
    return app.exec();
}
