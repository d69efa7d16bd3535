// main: starts Quillmesh, opens the files named on the command line and runs the window.
#include "TQuillmesh.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    qm::gui::TQuillmesh window;
    window.show();
    // quillmesh A.txt B.txt: A into source pane A, B into source pane B.
    window.OpenFiles(app.arguments().mid(1));
    return app.exec();
}
