// PaneFont: the fixed-pitch font of the panes, able to show Japanese.
#pragma once

#include <QFont>

class QFontDialog;

namespace qm::gui {

// A 12-pixel fixed-pitch font: Noto Sans Mono CJK JP when installed (its wide
// characters are exactly two cells wide), else the system's fixed font with Japanese fonts
// as fallback.
QFont DefaultPaneFont();

// Sets up a font dialog for a pane whose font is initial: every family is offered (fontconfig
// marks the monospaced CJK fonts as proportional, so a fixed-pitch filter would leave out the
// pane's own font) and the pane's font is the one selected at start.
void PrepareFontDialog(QFontDialog& dialog, const QFont& initial);

// The font a pane gets when the dialog answered answer: initial itself when the answer names
// the same family, style and size (the dialog speaks in points, a pane's font may be set in
// pixels), so that OK without a change changes nothing; otherwise answer.
QFont ChosenFont(const QFont& initial, const QFont& answer);

} // namespace qm::gui
