// PaneFont: the fixed-pitch font of the panes, able to show Japanese.
#include "PaneFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace qm::gui {

// Builds a family list in order of preference, which Qt searches character by character: one
// installed CJK monospace font if there is one, then the system's fixed font, then Japanese
// fallbacks.
QFont DefaultPaneFont() {
    const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    QStringList families;
    const QStringList installed = QFontDatabase::families();
    for (const char* cjk : {"Noto Sans Mono CJK JP", "Noto Sans Mono CJK SC"}) {
        if (installed.contains(QString::fromLatin1(cjk))) {
            families << QString::fromLatin1(cjk);
            break;
        }
    }
    // The fixed font is added in any case, so front() below never meets an empty list.
    families << fixed << QStringLiteral("Noto Sans CJK JP") << QStringLiteral("IPAGothic");
    QFont font(families.front());
    font.setFamilies(families);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(12);
    return font;
}

} // namespace qm::gui
