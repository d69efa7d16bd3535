// PaneFont: the fixed-pitch font of the panes, able to show Japanese.
#include "editor/PaneFont.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QStringList>

namespace qm::gui {

QFont DefaultPaneFont() {
    const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    QStringList families;
    const QStringList installed = QFontDatabase::families();
    // The first of these that is installed leads the list, ahead of the system's fixed font. If
    // neither is, the fixed font comes first, so the list is never empty.
    for (const char* cjk : {"Noto Sans Mono CJK JP", "Noto Sans Mono CJK SC"}) {
        if (installed.contains(QString::fromLatin1(cjk))) {
            families << QString::fromLatin1(cjk);
            break;
        }
    }
    families << fixed << QStringLiteral("Noto Sans CJK JP") << QStringLiteral("IPAGothic");
    QFont font(families.front());
    font.setFamilies(families);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(12);
    return font;
}

void PrepareFontDialog(QFontDialog& dialog, const QFont& initial) {
    dialog.setOption(QFontDialog::MonospacedFonts, false);
    dialog.setCurrentFont(initial);
}

QFont ChosenFont(const QFont& initial, const QFont& answer) {
    // The dialog may answer with the family actually used rather than the one asked for, so the
    // answer is compared with the resolved font. If nothing changed, initial is returned and keeps
    // its list of fallback families. A pixel size of -1 means the font is sized in points,
    // compared rounded: 9.2 and 9 count as equal.
    const QFontInfo shown(initial);
    const bool same =
        answer.family() == shown.family() && answer.bold() == shown.bold() &&
        answer.italic() == shown.italic() && answer.underline() == initial.underline() &&
        answer.strikeOut() == initial.strikeOut() &&
        (answer.pixelSize() > 0 ? answer.pixelSize() == shown.pixelSize()
                                : qRound(answer.pointSizeF()) == qRound(shown.pointSizeF()));
    return same ? initial : answer;
}

} // namespace qm::gui
