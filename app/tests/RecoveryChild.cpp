// RecoveryChild: a window that types into its sentence panes, confirms the first row, says
// "written" once its recovery copy is on disk and then runs until it is killed.
#include "DialogSeam.h"
#include "TQuillmesh.h"
#include "editor/TEditor.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <cstdio>

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qm::gui::ScriptedDialogs dialogs;
    qm::gui::TQuillmesh window(&dialogs);
    window.SetRecoveryInterval(50);
    window.StartRecovery();
    window.Editor(1)->SetWholeText(QStringLiteral("recovered A\nsecond A\n"), true);
    window.Editor(2)->SetWholeText(QStringLiteral("recovered B\nsecond B\n"), true);
    window.ExeConfirmRowExecute();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!QFile::exists(QFile::decodeName(window.RecoveryFile().c_str()))) return;
        poll.stop();
        std::puts("written");
        std::fflush(stdout);
    });
    poll.start(20);
    return app.exec();
}
