// Actions: the window's command table, its menus, its tool bar and the panes' pop-up menu.
#include "Actions.h"

#include "IconTheme.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyle>
#include <QToolBar>
#include <iterator>

namespace qm::gui {

namespace {

// Turns constant tables into the window's QAction objects and hangs them in the menu bar, the tool
// bar and the pop-up menu. BuildCommandTable walks kCommands first, making one action a row and
// filling the two check-mark submenus on the way, then picks the tool bar's actions from those
// already made, and makes the pop-up's own actions last. Each action is stored under its Command
// value, which the tool bar loop and CommandKeys rely on. Row order is menu order, and a
// compile-time count over the four row tables stops a command from being left out or listed twice.
constexpr CommandDef kCommands[] = {
    {Command::FileOpen, "FileOpen", "&File", "O&pen Source Text", "&Open Source Text",
     "Open Source Text", nullptr, false},
    {Command::SaveAs, "SaveAs", "&File", nullptr, "&SaveAsText", nullptr, nullptr, false},
    {Command::OpenProject, "OpenProject", "&File", "Open Pro&ject\u2026", "Open Project",
     "Open an alignment project", nullptr, true},
    {Command::SaveProject, "SaveProject", "&File", "Save P&roject", "Save Project",
     "Save the alignment as a project", "Ctrl+S", false},
    {Command::SaveProjectAs, "SaveProjectAs", "&File", "Save Project &As\u2026", "Save Project As",
     "Save the alignment as a project of another name", nullptr, false},
    {Command::RecentProjects, "RecentProjects", "&File", "Recent Projects", "Recent Projects",
     nullptr, nullptr, false},
    {Command::AppExit, "AppExit", "&File", "&Exit", "Exit", nullptr, nullptr, true},
    {Command::MnuCut, "MnuCut", "&Edit", "&Cut", "Cut", "Cut Selected line", "Ctrl+X", false},
    {Command::MnuCopy, "MnuCopy", "&Edit", "C&opy", "Copy", "Copy text to clipboard", "Ctrl+C",
     false},
    {Command::MnuPaste, "MnuPaste", "&Edit", "&Paste", "Paste", "Paste from clip board", "Ctrl+V",
     false},
    {Command::MnuUndo, "MnuUndo", "&Edit", "&Undo", "Undo", "Undo", "Ctrl+Z", false},
    {Command::MnuSelectAll, "MnuSelectAll", "&Edit", "&SelectAll", "SelectAll",
     "Select all the texts", nullptr, false},
    {Command::MnuDelBlanks, "MnuDelBlanks", "&Edit", "&Delete Blank lines", "Delete Blank lines",
     "Delete only Blank lines", nullptr, false},
    {Command::OpenAnalyze, "OpenAnalyze", "&View", "&Open Analyze Page", "Open Analyze Page",
     "Open Analyze Page", nullptr, false},
    {Command::OpenCombine, "OpenCombine", "&View", "O&pen Combine Page", "Open Combine Page",
     "Open Combine Page", nullptr, false},
    {Command::ExeRecycle, "ExeRecycle", "E&xecute", nullptr, "&Recycle", "Execute Recycle", nullptr,
     false},
    {Command::ExeDivide, "ExeDivide", "E&xecute", nullptr, "&Divide", "Execute Divide", nullptr,
     false},
    {Command::ExeAutoAlign, "ExeAutoAlign", "E&xecute", nullptr, "&Auto Align",
     "Align the sentence panes automatically", "Ctrl+Shift+A", false},
    {Command::ExeNextDoubtful, "ExeNextDoubtful", "E&xecute", nullptr, "&Next doubtful pair",
     "Go to the next pair that Auto Align marked doubtful", "F8", false},
    {Command::ExeNextUnconfirmed, "ExeNextUnconfirmed", "E&xecute", nullptr, "Next &Unconfirmed",
     "Go to the next row that is not confirmed", "Shift+F8", false},
    {Command::ExeConfirmRow, "ExeConfirmRow", "E&xecute", nullptr, "&Confirm Row",
     "Confirm the caret's row and go to the next", "Ctrl+Return", true},
    {Command::ExeConfirmAbove, "ExeConfirmAbove", "E&xecute", nullptr, "Confirm All A&bove",
     "Confirm every row above the caret", "Ctrl+Shift+Return", false},
    {Command::ExeRealign, "ExeRealign", "E&xecute", nullptr, "Re-a&lign Selection",
     "Align the rows between the confirmed rows around the selection again", "Ctrl+Shift+R", false},
    {Command::CodeSpecify, "CodeSpecify", "&Tools", "&Code", "&Code", nullptr, nullptr, false},
    {Command::ReturnSpecify, "ReturnSpecify", "&Tools", "&Return", "&Return", nullptr, nullptr,
     false},
    {Command::HelpOpen, "HelpOpen", "&Help", "&Help", "&Help", "Help", nullptr, false},
    {Command::GotoHomePage, "GotoHomePage", "&Help", "G&o to Author's Homepage",
     "&Go to Author's Homepage", "Go to Author's HomePage", nullptr, false},
    {Command::TellFriends, "TellFriends", "&Help", "&Write to friends", "Write to friends", nullptr,
     nullptr, false},
    {Command::About, "About", "&Help", nullptr, "&About Quillmesh", "About", nullptr, true},
};

// Row order is the submenu's order only; the entry checked at start is chosen by id in
// BuildCommandTable, so rows can move without changing the default.
constexpr SubItemDef kCodeItems[] = {{Command::CodeUnicode, "Unicode", "&Unicode"},
                                     {Command::CodeUtf8, "UTF", "U&TF"},
                                     {Command::CodeSjis, "SJIS", "&SJIS"},
                                     {Command::CodeJis, "JIS", "&JIS"},
                                     {Command::CodeEuc, "EUC", "&EUC"}};
constexpr SubItemDef kReturnItems[] = {{Command::ReturnCrLf, "CRLF", "&CR+LF"},
                                       {Command::ReturnCr, "CR", "C&R"},
                                       {Command::ReturnLf, "LF", "&LF"}};

// These strings are also the keys of the menu look-up, so the menu field of a kCommands row must
// equal one of them exactly, ampersand included. A title that differs would look up a null menu,
// which the loop then dereferences.
const char* const kMenuTitles[] = {"&File", "&Edit", "&View", "E&xecute", "&Tools", "&Help"};

// Only commands whose actions exist before the bar is built can stand here. The pop-up's commands
// get theirs afterwards.
const Command kToolBarOrder[] = {Command::FileOpen,    Command::MnuCut,    Command::MnuCopy,
                                 Command::MnuPaste,    Command::MnuUndo,   Command::OpenAnalyze,
                                 Command::OpenCombine, Command::ExeDivide, Command::ExeAutoAlign,
                                 Command::ExeRecycle,  Command::HelpOpen,  Command::GotoHomePage};

// The pop-up has commands of its own even where the Edit menu offers the same key: Ctrl+X stands
// both here for Cut1 and in kCommands for MnuCut, as two separate actions.
constexpr PopupItemDef kPopupItems[] = {
    {Command::Cut1, "Cut1", "Cu&t", "Ctrl+X"},
    {Command::Copy1, "Copy1", "&Copy", "Ctrl+C"},
    {Command::Paste1, "Paste1", "&Paste", "Ctrl+V"},
    {Command::Undo1, "Undo1", "&Undo", "Ctrl+Z"},
    {Command::SelectAll1, "SelectAll1", "Select&All", "Ctrl+A"},
    {Command::MoveToNext1, "MoveToNext1", "Move To &Next", "Ctrl+N"},
    {Command::Deleteblankparagraphs1, "Deleteblankparagraphs1", "Delete blank paragraphs", nullptr},
};

// Every command has exactly one row in the tables above, so none is left without an action.
template <typename Rows>
constexpr void Count(const Rows& rows, std::array<int, kCommandCount>& seen) {
    // An id at or past kCommandCount would index outside the array, which is not allowed in a
    // constant expression, so that mistake stops the build as well.
    for (const auto& row : rows) ++seen[std::size_t(row.id)];
}
// Adds the rows of all four tables into one count per command. A command without a row leaves 0,
// and one listed in both kCommands and kPopupItems gives 2; either makes the result false.
constexpr bool EveryCommandOnce() {
    std::array<int, kCommandCount> seen{};
    Count(kCommands, seen);
    Count(kCodeItems, seen);
    Count(kReturnItems, seen);
    Count(kPopupItems, seen);
    for (int n : seen)
        if (n != 1) return false;
    return true;
}
static_assert(EveryCommandOnce(), "every command needs exactly one row");

// A tool-bar picture: the theme's icon when there is one, else a drawn badge.
QIcon CommandIcon(const QString& name) {
    // Keyed by the action's object name, which is the name field of its kCommands row, so renaming
    // a row there loses its picture here. Each value holds the theme's icon name, then the letters
    // for the badge. The map is built once, at the first call.
    static const QHash<QString, QPair<const char*, const char*>> themed = {
        {"FileOpen", {"document-open", "Op"}},
        {"MnuCut", {"edit-cut", "Ct"}},
        {"MnuCopy", {"edit-copy", "Cp"}},
        {"MnuPaste", {"edit-paste", "Ps"}},
        {"MnuUndo", {"edit-undo", "Un"}},
        {"OpenAnalyze", {"edit-find", "An"}},
        {"OpenCombine", {"insert-text", "Cb"}},
        {"ExeDivide", {"format-justify-left", "Dv"}},
        {"ExeAutoAlign", {"format-justify-fill", "AA"}},
        {"ExeRecycle", {"view-refresh", "Rc"}},
        {"HelpOpen", {"help-contents", "?"}},
        {"GotoHomePage", {"go-home", "Hp"}},
    };
    // A name not in the map yields a pair of null pointers, hence the null tests here and at the
    // drawing of the letters; such a command gets a badge without text.
    const auto entry = themed.value(name);
    if (entry.first && *entry.first && QIcon::hasThemeIcon(entry.first))
        return QIcon::fromTheme(entry.first);
    QPixmap pixmap(24, 24);
    // A new pixmap starts with undefined content, so without this fill the corners outside the
    // rounded square could show garbage.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 0, 128));
    // No pen while the square is drawn, so it gets no outline; the yellow pen set afterwards is
    // for the letters.
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 1, 22, 22), 4, 4);
    p.setPen(Qt::yellow);
    QFont f = p.font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.drawText(pixmap.rect(), Qt::AlignCenter,
               QString::fromLatin1(entry.second ? entry.second : ""));
    return QIcon(pixmap);
}

// The owner becomes the action's QObject parent and deletes it. The text is read as UTF-8 because
// some captions hold an ellipsis character, while the names are plain ASCII.
QAction* NewAction(QObject* owner, const char* name, const char* text) {
    auto* action = new QAction(QString::fromUtf8(text), owner);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

// Meant to run once for a window, since each run adds a further set of menus and another tool bar.
// The window owns the actions, the bar and the pop-up, so the pointers in the returned table are
// good only while the window lives.
CommandTable BuildCommandTable(QMainWindow& window) {
    CommandTable table;
    UseIconTheme();
    QHash<QString, QMenu*> menus;
    for (const char* title : kMenuTitles)
        menus.insert(title, window.menuBar()->addMenu(QString::fromUtf8(title)));

    for (const CommandDef& def : kCommands) {
        QMenu* menu = menus.value(def.menu);
        // The row's own action joins the menu only at the end of the loop body, so a separator
        // added here lands just above it, as between RecentProjects and AppExit.
        if (def.separatorBefore) menu->addSeparator();
        // A row without a menu caption shows its plain caption instead: SaveAs appears as
        // "&SaveAsText", while FileOpen shows "O&pen Source Text" and keeps "&Open Source Text" in
        // the caption property set next.
        QAction* action =
            NewAction(&window, def.name, def.menuCaption ? def.menuCaption : def.caption);
        action->setProperty("caption", QString::fromUtf8(def.caption));
        // Without a hint the tool tip falls back to Qt's default, made from the action's text, and
        // the status tip stays empty.
        if (def.hint) {
            action->setToolTip(QString::fromUtf8(def.hint));
            action->setStatusTip(QString::fromUtf8(def.hint));
        }
        if (def.key) {
            action->setShortcut(QKeySequence(QString::fromLatin1(def.key)));
            action->setShortcutContext(Qt::WindowShortcut);
        }
        table.actions[std::size_t(def.id)] = action;
        if (def.id == Command::RecentProjects) {
            // Filled by the window with the projects opened and saved last.
            auto* sub = new QMenu(action->text(), menu);
            sub->setObjectName(QStringLiteral("RecentProjectsMenu"));
            // With a menu set, the action opens the submenu. The action does not take ownership of
            // it; the parent menu given above does.
            action->setMenu(sub);
        }
        const bool isCode = def.id == Command::CodeSpecify;
        if (isCode || def.id == Command::ReturnSpecify) {
            auto* sub = new QMenu(action->text(), menu);
            sub->setObjectName(action->objectName() + QStringLiteral("Menu"));
            action->setMenu(sub);
            const SubItemDef* items = isCode ? std::begin(kCodeItems) : std::begin(kReturnItems);
            const SubItemDef* end = isCode ? std::end(kCodeItems) : std::end(kReturnItems);
            // One choice of each group carries the check mark: SJIS and CR+LF at start.
            auto* group = new QActionGroup(sub);
            group->setExclusive(true);
            for (; items != end; ++items) {
                QAction* item = NewAction(&window, items->name, items->caption);
                item->setCheckable(true);
                // One test serves both groups because each id occurs in only one of the tables:
                // the pass over kCodeItems can match only CodeSjis, the pass over kReturnItems
                // only ReturnCrLf.
                item->setChecked(items->id == Command::CodeSjis ||
                                 items->id == Command::ReturnCrLf);
                group->addAction(item);
                sub->addAction(item);
                // Submenu choices go into the same table as the top-level commands, so they are
                // found by their Command value too.
                table.actions[std::size_t(items->id)] = item;
            }
        }
        menu->addAction(action);
        window.addAction(action); // keys work wherever the focus is in the window
    }

    table.toolBar = new QToolBar(QStringLiteral("ToolBar"), &window);
    table.toolBar->setObjectName(QStringLiteral("ActionToolBar1"));
    table.toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    table.toolBar->setFixedHeight(28);
    table.toolBar->setIconSize(QSize(20, 20));
    table.toolBar->setMovable(false);
    for (Command c : kToolBarOrder) {
        // The very action that sits in the menu, not a copy: enabling, disabling or triggering it
        // acts on both places.
        QAction* action = table[c];
        action->setIcon(CommandIcon(action->objectName()));
        // The icon belongs to the shared action, so it would otherwise appear beside the menu
        // entry as well.
        action->setIconVisibleInMenu(false);
        table.toolBar->addAction(action);
    }
    window.addToolBar(Qt::TopToolBarArea, table.toolBar);

    table.popup = new QMenu(&window);
    table.popup->setObjectName(QStringLiteral("PopupActionBarEx1"));
    // Unlike the menu commands, these actions are not added to the window itself. Together with
    // the narrower shortcut context this keeps their keys from answering window-wide, where
    // Ctrl+X, Ctrl+C, Ctrl+V and Ctrl+Z already belong to the Edit menu.
    for (const PopupItemDef& def : kPopupItems) {
        QAction* action = NewAction(&window, def.name, def.caption);
        if (def.key) {
            // Shown in the menu; the panes bind the keys that are not window-wide already.
            action->setShortcut(QKeySequence(QString::fromLatin1(def.key)));
            action->setShortcutContext(Qt::WidgetShortcut);
        }
        table.popup->addAction(action);
        table.actions[std::size_t(def.id)] = action;
    }
    return table;
}

// Collects the keys in Command order, pop-up actions included, and does not remove repeats:
// straight after building, the 11 keys of kCommands and the 6 of kPopupItems give 17 entries but
// 13 different keys. Each slot is dereferenced unchecked, so the table must come from
// BuildCommandTable, which fills a slot for every row.
QList<QKeySequence> CommandTable::CommandKeys() const {
    QList<QKeySequence> keys;
    for (const QAction* action : actions)
        if (!action->shortcut().isEmpty()) keys.append(action->shortcut());
    return keys;
}

} // namespace qm::gui
