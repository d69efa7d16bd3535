// THelpCommands: the Help menu's four commands and the About box they share with the window.
#pragma once

#include "MemoryStatus.h"

#include <QObject>
#include <QStringList>
#include <memory>

class QUrl;
class QWidget;

namespace qm::gui {

struct CommandTable;
class DialogSeam;
class TAboutBox;
class UrlOpener;

class THelpCommands : public QObject {
    Q_OBJECT
public:
    // Creates the About box, which takes its memory figures from memory now, once.  Errors go
    // to dialogs' error box over window.  Belongs to window.
    THelpCommands(QWidget& window, DialogSeam& dialogs, MemorySource memory = SystemMemoryStatus);
    ~THelpCommands() override;

    // Runs HelpOpen, GotoHomePage, TellFriends and About of the command table.
    void Connect(const CommandTable& commands);
    // Where addresses go; nullptr gives the desktop back.  Not owned.
    void SetUrlOpener(UrlOpener* opener);
    // The places the manual is looked for (ManualPlaces() unless a test sets others).
    void SetManualPlaces(QStringList places) { manualPlaces_ = std::move(places); }
    TAboutBox* AboutBox() const { return aboutBox_; }

    // Opens the first manual that exists; the error box names the places when there is none.
    void HelpOpenExecute();
    // Opens HomePageAddress, with the hourglass cursor meanwhile.
    void GotoHomePageExecute();
    // Opens a new mail that recommends the program (TellFriendsMailAddress).
    void TellFriendsExecute();
    // Shows the About box without blocking the window, or brings it to the front.
    void AboutExecute();

private:
    // Hands url to the opener; the error box says so when no program took it.
    void Open(const QUrl& url);

    QWidget& window_;
    DialogSeam& dialogs_;
    std::unique_ptr<UrlOpener> desktop_;
    UrlOpener* opener_;
    QStringList manualPlaces_;
    TAboutBox* aboutBox_;
};

} // namespace qm::gui
