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
    // A file to open or to save to; empty when cancelled.
    virtual QString OpenFileName(QWidget* parent, const QString& filter) = 0;
    virtual QString SaveFileName(QWidget* parent, const QString& suggested,
                                 const QString& filter) = 0;
};

// The real dialogs of Qt.
class QtDialogs : public DialogSeam {
public:
    std::optional<QFont> ChooseFixedFont(QWidget* parent, const QFont& initial) override;
    void ShowError(QWidget* parent, const QString& text) override;
    QString OpenFileName(QWidget* parent, const QString& filter) override;
    QString SaveFileName(QWidget* parent, const QString& suggested, const QString& filter) override;
};

// Answers from queues that a test fills beforehand; an empty queue means "cancel".  Every
// question asked is recorded.
class ScriptedDialogs : public DialogSeam {
public:
    std::deque<std::optional<QFont>> fonts;
    std::deque<QString> fileNames;
    QStringList errors;
    std::deque<QFont> fontStarts; // the initial font of every font dialog shown

    std::optional<QFont> ChooseFixedFont(QWidget* parent, const QFont& initial) override;
    void ShowError(QWidget* parent, const QString& text) override;
    QString OpenFileName(QWidget* parent, const QString& filter) override;
    QString SaveFileName(QWidget* parent, const QString& suggested, const QString& filter) override;
};

} // namespace qm::gui
