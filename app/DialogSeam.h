// DialogSeam: the modal dialogs of the window behind one interface, so tests can answer them.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

class QWidget;

namespace qm::gui {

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

    std::optional<QFont> ChooseFixedFont(QWidget* parent, const QFont& initial) override;
    void ShowError(QWidget* parent, const QString& text) override;
    void ShowWarning(QWidget* parent, const QString& text) override;
    QString OpenFileName(QWidget* parent, const QString& filter) override;
    QString SaveFileName(QWidget* parent, const QString& title, const QString& suggested,
                         const QString& filter) override;

private:
    QString NextFileName();
};

} // namespace qm::gui
