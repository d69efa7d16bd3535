// DialogSeam: the modal dialogs of the window behind one interface, so tests can answer them.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

class QWidget;

namespace qm::gui {

// The answers of a question about unsaved work.
enum class SaveAnswer { Save, Discard, Cancel };

class DialogSeam {
public:
    virtual ~DialogSeam() = default;
    // A fixed-pitch font, starting from `initial`; nothing when cancelled.
    virtual std::optional<QFont> ChooseFixedFont(QWidget* parent, const QFont& initial) = 0;
    // The error box: the application title as caption, an error icon, OK and the text.
    virtual void ShowError(QWidget* parent, const QString& text) = 0;
    // A warning box with the single button Yes.
    virtual void ShowWarning(QWidget* parent, const QString& text) = 0;
    // A file to open; empty when cancelled.  filter is in Qt's form ("Text (*.txt);;All (*)").
    virtual QString OpenFileName(QWidget* parent, const QString& filter) = 0;
    // A file to save to, starting from suggested; the dialog asks before overwriting a file and
    // adds no extension.  Empty when cancelled.
    virtual QString SaveFileName(QWidget* parent, const QString& title, const QString& suggested,
                                 const QString& filter) = 0;
    // A question about unsaved work with the buttons Save, Discard and Cancel; closing the box
    // answers Cancel.
    virtual SaveAnswer AskSave(QWidget* parent, const QString& text) = 0;
    // A question with the buttons Yes and No; closing the box answers No.
    virtual bool AskYesNo(QWidget* parent, const QString& text) = 0;
};

// The real dialogs of Qt.
class QtDialogs : public DialogSeam {
public:
    std::optional<QFont> ChooseFixedFont(QWidget* parent, const QFont& initial) override;
    void ShowError(QWidget* parent, const QString& text) override;
    void ShowWarning(QWidget* parent, const QString& text) override;
    QString OpenFileName(QWidget* parent, const QString& filter) override;
    QString SaveFileName(QWidget* parent, const QString& title, const QString& suggested,
                         const QString& filter) override;
    SaveAnswer AskSave(QWidget* parent, const QString& text) override;
    bool AskYesNo(QWidget* parent, const QString& text) override;
};

// Answers from queues that a test fills beforehand; an empty queue means "cancel".  Every
// question asked is recorded.
class ScriptedDialogs : public DialogSeam {
public:
    std::deque<std::optional<QFont>> fonts;
    std::deque<QString> fileNames; // answers of the open and save dialogs, in turn
    QStringList errors;
    QStringList warnings;
    std::deque<QFont> fontStarts; // the initial font of every font dialog shown
    // Every file dialog shown: its filter, and for a save dialog its title and suggested name.
    struct FileQuestion {
        QString title, suggested, filter;
    };
    std::deque<FileQuestion> fileQuestions;
    std::deque<SaveAnswer> saveAnswers; // AskSave; empty: Cancel
    std::deque<bool> yesNoAnswers;      // AskYesNo; empty: No
    QStringList questions;              // the text of every AskSave and AskYesNo, in turn

    std::optional<QFont> ChooseFixedFont(QWidget* parent, const QFont& initial) override;
    void ShowError(QWidget* parent, const QString& text) override;
    void ShowWarning(QWidget* parent, const QString& text) override;
    QString OpenFileName(QWidget* parent, const QString& filter) override;
    QString SaveFileName(QWidget* parent, const QString& title, const QString& suggested,
                         const QString& filter) override;
    SaveAnswer AskSave(QWidget* parent, const QString& text) override;
    bool AskYesNo(QWidget* parent, const QString& text) override;

private:
    QString NextFileName();
};

} // namespace qm::gui
