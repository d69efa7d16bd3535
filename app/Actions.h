// Actions: the window's command table, its menus, its tool bar and the panes' pop-up menu.
#pragma once

#include "textio/LineBreak.h"
#include "textio/NxFileUnit.h"

#include <array>
#include <cstddef>
#include <cstdint>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class QKeySequence;
template <typename T> class QList;

namespace qm::gui {

// Every command of the window: those of the menus, the choices of the Code and Return
// sub-menus, and those of the panes' pop-up menu.  Each is one QAction, named (objectName)
// after its row of the table in Actions.cpp.
enum class Command : std::uint8_t {
    FileOpen,
    SaveAs,
    OpenProject,
    SaveProject,
    SaveProjectAs,
    RecentProjects,
    AppExit,
    MnuCut,
    MnuCopy,
    MnuPaste,
    MnuUndo,
    MnuSelectAll,
    MnuDelBlanks,
    OpenAnalyze,
    OpenCombine,
    ExeRecycle,
    ExeDivide,
    ExeAutoAlign,
    ExeNextDoubtful,
    ExeNextUnconfirmed,
    ExeConfirmRow,
    ExeConfirmAbove,
    ExeRealign,
    CodeSpecify,
    ReturnSpecify,
    HelpOpen,
    GotoHomePage,
    TellFriends,
    About,
    // Code sub-menu
    CodeUnicode,
    CodeUtf8,
    CodeSjis,
    CodeJis,
    CodeEuc,
    // Return sub-menu
    ReturnCrLf,
    ReturnCr,
    ReturnLf,
    // the panes' pop-up menu
    Cut1,
    Copy1,
    Paste1,
    Undo1,
    SelectAll1,
    MoveToNext1,
    Deleteblankparagraphs1,
};
inline constexpr std::size_t kCommandCount = std::size_t(Command::Deleteblankparagraphs1) + 1;

// One command of the menus: where it sits, its captions, hint and key.
struct CommandDef {
    Command id;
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
    Command id;
    const char* name;
    const char* caption;
};

// The Code sub-menu's choices and the code each stands for.
struct CodeChoice {
    Command command;
    qm::CodeType code;
};
inline constexpr CodeChoice kCodeChoices[] = {
    {Command::CodeUnicode, qm::CodeType::Unicode}, {Command::CodeUtf8, qm::CodeType::Utf8},
    {Command::CodeSjis, qm::CodeType::Sjis},       {Command::CodeJis, qm::CodeType::Jis},
    {Command::CodeEuc, qm::CodeType::Euc},
};

// The Return sub-menu's choices and the line break each stands for.
struct ReturnChoice {
    Command command;
    qm::LineBreak lineBreak;
};
inline constexpr ReturnChoice kReturnChoices[] = {
    {Command::ReturnCrLf, qm::LineBreak::CrLf},
    {Command::ReturnCr, qm::LineBreak::Cr},
    {Command::ReturnLf, qm::LineBreak::Lf},
};

// The pop-up menu of the panes.
struct PopupItemDef {
    Command id;
    const char* name;
    const char* caption;
    const char* key;
};

struct CommandTable {
    std::array<QAction*, kCommandCount> actions{}; // by Command; none is null once built
    QMenu* popup = nullptr;                        // PopupActionBarEx1
    QToolBar* toolBar = nullptr;

    QAction* operator[](Command c) const { return actions[std::size_t(c)]; }
    // The keys of every command that has one: a pane leaves them to the window.
    QList<QKeySequence> CommandKeys() const;
};

// Builds the commands as QActions named after the table, the menu bar, the tool bar and the
// pop-up menu on the window.  Window-wide keys work wherever the focus is; the pop-up menu's
// own keys are bound per pane by the caller (they act while a pane has the focus).
CommandTable BuildCommandTable(QMainWindow& window);

} // namespace qm::gui
