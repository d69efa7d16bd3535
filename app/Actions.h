// Actions: the window's command table, its menus, its tool bar and the panes' pop-up menu.
#pragma once

#include <QHash>
#include <QString>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

namespace qm::gui {

// One named command: where it sits in the menus, its captions, hint and key.
struct CommandDef {
    const char* name;
    const char* menu;        // title of its menu
    const char* menuCaption; // caption in the menu (nullptr: the command's own caption)
    const char* caption;     // the command's own caption
    const char* hint;        // tool tip and status text (nullptr: none)
    const char* key;         // shortcut (nullptr: none)
    bool separatorBefore;
};

// The items of a sub-menu of the Tools menu.
struct SubItemDef {
    const char* name;
    const char* caption;
};

// The pop-up menu of the panes.
struct PopupItemDef {
    const char* name;
    const char* caption;
    const char* key;
};

struct CommandTable {
    QHash<QString, QAction*> actions; // every command and menu item by name
    QMenu* popup = nullptr;           // PopupActionBarEx1
    QToolBar* toolBar = nullptr;

    QAction* operator[](const QString& name) const { return actions.value(name); }
};

// Builds the commands as QActions named after the table, the menu bar, the tool bar and the
// pop-up menu on the window.  Window-wide keys work wherever the focus is; the pop-up menu's
// own keys are bound per pane by the caller (they act while a pane has the focus).
CommandTable BuildCommandTable(QMainWindow& window);

} // namespace qm::gui
