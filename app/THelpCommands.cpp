// THelpCommands: the Help menu's four commands and the About box they share with the window.
#include "THelpCommands.h"

#include "Actions.h"
#include "DialogSeam.h"
#include "HelpLinks.h"
#include "TAboutBox.h"
#include "UrlOpener.h"

#include <QAction>
#include <QApplication>
#include <QUrl>
#include <QWidget>

namespace qm::gui {

// Carries out the Help commands, each triggered action running its own Execute method once Connect
// has been called. The manual, home page and mail commands build a QUrl and pass it to Open, which
// reports a refusal through the dialogs' error box. Open reads opener_, which points either at the
// owned desktop opener or at one lent by the caller, so a lent opener must outlive its use here.
THelpCommands::THelpCommands(QWidget& window, DialogSeam& dialogs, MemorySource memory)
    : QObject(&window), window_(window), dialogs_(dialogs),
      desktop_(std::make_unique<DesktopUrlOpener>()), opener_(desktop_.get()),
      manualPlaces_(ManualPlaces()) {
    setObjectName(QStringLiteral("HelpCommands"));
    // The callback goes through Open, so an opener set later also serves the box.
    aboutBox_ = new TAboutBox(
        std::move(memory), [this](const QUrl& url) { Open(url); }, &window);
}

// Defined here because the header only forward-declares UrlOpener, and unique_ptr needs the
// complete type to delete it.
THelpCommands::~THelpCommands() = default;

// Call once per table: a second call would connect the actions again and run each command twice.
void THelpCommands::Connect(const CommandTable& commands) {
    connect(commands[Command::HelpOpen], &QAction::triggered, this,
            &THelpCommands::HelpOpenExecute);
    connect(commands[Command::GotoHomePage], &QAction::triggered, this,
            &THelpCommands::GotoHomePageExecute);
    connect(commands[Command::TellFriends], &QAction::triggered, this,
            &THelpCommands::TellFriendsExecute);
    connect(commands[Command::About], &QAction::triggered, this, &THelpCommands::AboutExecute);
}

void THelpCommands::SetUrlOpener(UrlOpener* opener) {
    // Falling back to desktop_ keeps opener_ non-null, which Open relies on.
    opener_ = opener ? opener : desktop_.get();
}

void THelpCommands::HelpOpenExecute() {
    const QString manual = FindManual(manualPlaces_);
    if (manual.isEmpty()) {
        dialogs_.ShowError(&window_,
                           QStringLiteral("The manual Manual.pdf was not found. It was looked "
                                          "for in:\n") +
                               manualPlaces_.join(QLatin1Char('\n')));
        return;
    }
    Open(QUrl::fromLocalFile(manual));
}

void THelpCommands::GotoHomePageExecute() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors stack, so the destructor pops exactly the one set above, even if Open
    // throws.
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    Open(QUrl(QString::fromLatin1(HomePageAddress)));
}

void THelpCommands::TellFriendsExecute() {
    // Strict parsing rejects a malformed address, where the default tolerant mode would turn a
    // stray % into %25.
    Open(QUrl(TellFriendsMailAddress(), QUrl::StrictMode));
}

void THelpCommands::AboutExecute() {
    aboutBox_->ShowAbout();
}

void THelpCommands::Open(const QUrl& url) {
    if (!opener_->Open(url))
        dialogs_.ShowError(&window_,
                           QStringLiteral("No program could open ") + url.toDisplayString());
}

} // namespace qm::gui
