// main: starts Quillmesh and runs its window until it closes.
#include "TQuillmesh.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    qm::gui::TQuillmesh window;
    window.show();
    return app.exec();
}
