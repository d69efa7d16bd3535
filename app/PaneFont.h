// PaneFont: the fixed-pitch font of the panes, able to show Japanese.
#pragma once

#include <QFont>

namespace qm::gui {

// A 12-pixel fixed-pitch font: Noto Sans Mono CJK JP when installed (its double-byte
// characters are exactly two cells wide), else the system's fixed font with Japanese fonts
// as fallback.
QFont DefaultPaneFont();

} // namespace qm::gui
