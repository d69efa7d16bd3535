// PaneKeys: which keys a pane takes as its own, and which it leaves to its host.
#pragma once

#include "editor/PaneCursor.h"

#include <QKeySequence>
#include <QList>
#include <optional>

class QKeyEvent;

namespace qm::gui {

class PaneKeys {
public:
    // A navigation key's caret move, and whether it extends the selection.
    struct Move {
        PaneCursor::MoveOperation op;
        bool select;
    };

    // The key sequences the host keeps for its commands; none at first.
    void SetReserved(QList<QKeySequence> keys) { reserved_ = std::move(keys); }
    // Whether the host keeps the key pressed.
    bool Reserved(const QKeyEvent& e) const;

    // Whether the pane edits or moves with the key, so that it comes before any shortcut of the
    // host: typed text, Backspace, Delete, Return and the navigation keys, never with Alt.
    static bool Own(const QKeyEvent& e);
    // The move of a navigation key (arrows, Home, End and their word, line and document forms,
    // with Shift selecting); nothing for other keys.
    static std::optional<Move> MoveOf(const QKeyEvent& e);
    // Whether the key types text into the pane (printable, a tab, a format or private-use
    // character, a surrogate pair), with no Ctrl, Alt or Meta held.
    static bool TypesText(const QKeyEvent& e);
    // Ctrl+Y, which redoes as Ctrl+Shift+Z does, whatever the desktop's key scheme says.
    static bool IsCtrlY(const QKeyEvent& e);

private:
    QList<QKeySequence> reserved_;
};

} // namespace qm::gui
