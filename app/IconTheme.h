// IconTheme: makes the desktop's icons available to the tool bar, and the program's own icon.
#pragma once

#include <QIcon>

namespace qm::gui {

// When the platform names no icon theme that holds the standard action icons (a bare X server,
// the offscreen platform, a desktop without a theme), Adwaita, the theme of Debian's
// adwaita-icon-theme package, is used.  A theme that has them stays.  Safe to call often.
void UseIconTheme();

// The program's icon in every size it is built in.
QIcon ApplicationIcon();

} // namespace qm::gui
