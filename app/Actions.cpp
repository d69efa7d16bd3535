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

const CommandDef kCommands[] = {
    {"FileOpen", "&File", "O&pen Source Text", "&Open Source Text", "Open Source Text", nullptr,
     false},
    {"SaveAs", "&File", nullptr, "&SaveAsText", nullptr, nullptr, false},
    {"AppExit", "&File", "&Exit", "Exit", nullptr, nullptr, true},
    {"MnuCut", "&Edit", "&Cut", "Cut", "Cut Selected line", "Ctrl+X", false},
    {"MnuCopy", "&Edit", "C&opy", "Copy", "Copy text to clipboard", "Ctrl+C", false},
    {"MnuPaste", "&Edit", "&Paste", "Paste", "Paste from clip board", "Ctrl+V", false},
    {"MnuUndo", "&Edit", "&Undo", "Undo", "Undo", "Ctrl+Z", false},
    {"MnuSelectAll", "&Edit", "&SelectAll", "SelectAll", "Select all the texts", nullptr, false},
    {"MnuDelBlanks", "&Edit", "&Delete Blank lines", "Delete Blank lines",
     "Delete only Blank lines", nullptr, false},
    {"OpenAnalyze", "&View", "&Open Analyze Page", "Open Analyze Page", "Open Analyze Page",
     nullptr, false},
    {"OpenCombine", "&View", "O&pen Combine Page", "Open Combine Page", "Open Combine Page",
     nullptr, false},
    {"ExeRecycle", "E&xecute", nullptr, "&Recycle", "Execute Recycle", nullptr, false},
    {"ExeDivide", "E&xecute", nullptr, "&Divide", "Execute Divide", nullptr, false},
    {"ExeAutoAlign", "E&xecute", nullptr, "&Auto Align", "Align the sentence panes automatically",
     "Ctrl+Shift+A", false},
    {"ExeNextDoubtful", "E&xecute", nullptr, "&Next doubtful pair",
     "Go to the next pair that Auto Align marked doubtful", "F8", false},
    {"CodeSpecify", "&Tools", "&Code", "&Code", nullptr, nullptr, false},
    {"ReturnSpecify", "&Tools", "&Return", "&Return", nullptr, nullptr, false},
    {"HelpOpen", "&Help", "&Help", "&Help", "Help", nullptr, false},
    {"GotoHomePage", "&Help", "G&o to Author's Homepage", "&Go to Author's Homepage",
     "Go to Author's HomePage", nullptr, false},
    {"TellFriends", "&Help", "&Write to friends", "Write to friends", nullptr, nullptr, false},
    {"About", "&Help", nullptr, "&About Quillmesh", "About", nullptr, true},
};

const SubItemDef kCodeItems[] = {
    {"Unicode", "&Unicode"}, {"UTF", "U&TF"}, {"SJIS", "&SJIS"}, {"JIS", "&JIS"}, {"EUC", "&EUC"}};
const SubItemDef kReturnItems[] = {{"CRLF", "&CR+LF"}, {"CR", "C&R"}, {"LF", "&LF"}};

const char* const kMenuTitles[] = {"&File", "&Edit", "&View", "E&xecute", "&Tools", "&Help"};

const char* const kToolBarOrder[] = {"FileOpen",   "MnuCut",       "MnuCopy",    "MnuPaste",
                                     "MnuUndo",    "OpenAnalyze",  "OpenCombine", "ExeDivide",
                                     "ExeAutoAlign", "ExeRecycle", "HelpOpen",   "GotoHomePage"};

const PopupItemDef kPopupItems[] = {
    {"Cut1", "Cu&t", "Ctrl+X"},
    {"Copy1", "&Copy", "Ctrl+C"},
    {"Paste1", "&Paste", "Ctrl+V"},
    {"Undo1", "&Undo", "Ctrl+Z"},
    {"SelectAll1", "Select&All", "Ctrl+A"},
    {"MoveToNext1", "Move To &Next", "Ctrl+N"},
    {"Deleteblankparagraphs1", "Delete blank paragraphs", nullptr},
};

// A tool-bar picture: the theme's icon when there is one, else a drawn badge.
QIcon CommandIcon(const QString& name) {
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
    const auto entry = themed.value(name);
    if (entry.first && *entry.first && QIcon::hasThemeIcon(entry.first))
        return QIcon::fromTheme(entry.first);
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 0, 128));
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

QAction* NewAction(QObject* owner, const char* name, const char* text) {
    auto* action = new QAction(QString::fromUtf8(text), owner);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

CommandTable BuildCommandTable(QMainWindow& window) {
    CommandTable table;
    UseIconTheme();
    QHash<QString, QMenu*> menus;
    for (const char* title : kMenuTitles)
        menus.insert(title, window.menuBar()->addMenu(QString::fromUtf8(title)));

    for (const CommandDef& def : kCommands) {
        QMenu* menu = menus.value(def.menu);
        if (def.separatorBefore) menu->addSeparator();
        QAction* action =
            NewAction(&window, def.name, def.menuCaption ? def.menuCaption : def.caption);
        action->setProperty("caption", QString::fromUtf8(def.caption));
        if (def.hint) {
            action->setToolTip(QString::fromUtf8(def.hint));
            action->setStatusTip(QString::fromUtf8(def.hint));
        }
        if (def.key) {
            action->setShortcut(QKeySequence(QString::fromLatin1(def.key)));
            action->setShortcutContext(Qt::WindowShortcut);
        }
        table.actions.insert(action->objectName(), action);
        const bool isCode = qstrcmp(def.name, "CodeSpecify") == 0;
        if (isCode || qstrcmp(def.name, "ReturnSpecify") == 0) {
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
                item->setChecked(qstrcmp(items->name, "SJIS") == 0 || qstrcmp(items->name, "CRLF") == 0);
                group->addAction(item);
                sub->addAction(item);
                table.actions.insert(item->objectName(), item);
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
    for (const char* name : kToolBarOrder) {
        QAction* action = table.actions.value(QString::fromLatin1(name));
        action->setIcon(CommandIcon(action->objectName()));
        action->setIconVisibleInMenu(false);
        table.toolBar->addAction(action);
    }
    window.addToolBar(Qt::TopToolBarArea, table.toolBar);

    table.popup = new QMenu(&window);
    table.popup->setObjectName(QStringLiteral("PopupActionBarEx1"));
    for (const PopupItemDef& def : kPopupItems) {
        QAction* action = NewAction(&window, def.name, def.caption);
        if (def.key) {
            // Shown in the menu; the panes bind the keys that are not window-wide already.
            action->setShortcut(QKeySequence(QString::fromLatin1(def.key)));
            action->setShortcutContext(Qt::WidgetShortcut);
        }
        table.popup->addAction(action);
        table.actions.insert(action->objectName(), action);
    }
    return table;
}

} // namespace qm::gui
