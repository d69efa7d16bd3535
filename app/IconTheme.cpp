// IconTheme: makes the desktop's icons available to the tool bar, and the program's own icon.
#include "IconTheme.h"

#include <QDir>
#include <QStandardPaths>

namespace qm::gui {

namespace {

// Adds the freedesktop icon folders ($XDG_DATA_HOME/icons, $XDG_DATA_DIRS/icons, ~/.icons) that
// some platforms (offscreen, minimal) leave out of Qt's search path.
void AddDesktopIconFolders() {
    QStringList paths = QIcon::themeSearchPaths();
    QStringList folders =
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                  QStandardPaths::LocateDirectory);
    folders << QDir::homePath() + QStringLiteral("/.icons");
    for (const QString& folder : folders)
        if (!paths.contains(folder) && QDir(folder).exists()) paths << folder;
    QIcon::setThemeSearchPaths(paths);
}

} // namespace

void UseIconTheme() {
    const QString probe = QStringLiteral("document-open");
    if (QIcon::hasThemeIcon(probe)) return;
    AddDesktopIconFolders();
    if (QIcon::hasThemeIcon(probe)) return;
    const QString previous = QIcon::themeName();
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    if (!QIcon::hasThemeIcon(probe)) QIcon::setThemeName(previous);
}

QIcon ApplicationIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/quillmesh-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace qm::gui
