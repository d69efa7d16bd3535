// DialogSeam: the modal dialogs of the window behind one interface, so tests can answer them.
#include "DialogSeam.h"

#include "editor/PaneFont.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPointer>

namespace qm::gui {

namespace {

// Gives the activation back to the parent's window when a dialog closes.  A window manager does
// that; without one (a bare X server) the window would stay inactive, its keys would still come
// in, but its shortcuts would not work.
class ReactivateParent {
public:
    explicit ReactivateParent(QWidget* parent) : window_(parent ? parent->window() : nullptr) {}
    ~ReactivateParent() {
        if (window_ && window_->isVisible() && !window_->isActiveWindow())
            window_->activateWindow();
    }
    ReactivateParent(const ReactivateParent&) = delete;
    ReactivateParent& operator=(const ReactivateParent&) = delete;

private:
    QPointer<QWidget> window_;
};

} // namespace

std::optional<QFont> QtDialogs::ChooseFixedFont(QWidget* parent, const QFont& initial) {
    ReactivateParent reactivate(parent);
    QFontDialog dialog(parent);
    PrepareFontDialog(dialog, initial);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return ChosenFont(initial, dialog.selectedFont());
}

void QtDialogs::ShowError(QWidget* parent, const QString& text) {
    ReactivateParent reactivate(parent);
    QMessageBox::critical(parent, QApplication::applicationName(), text);
}

void QtDialogs::ShowWarning(QWidget* parent, const QString& text) {
    ReactivateParent reactivate(parent);
    QMessageBox::warning(parent, QApplication::applicationName(), text, QMessageBox::Yes);
}

QString QtDialogs::OpenFileName(QWidget* parent, const QString& filter) {
    ReactivateParent reactivate(parent);
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
}

QString QtDialogs::SaveFileName(QWidget* parent, const QString& title, const QString& suggested,
                                const QString& filter) {
    ReactivateParent reactivate(parent);
    // The dialog asks before overwriting; with no default suffix a name typed without an
    // extension is used as typed, whichever file type is chosen.
    return QFileDialog::getSaveFileName(parent, title, suggested, filter);
}

SaveAnswer QtDialogs::AskSave(QWidget* parent, const QString& text) {
    ReactivateParent reactivate(parent);
    const auto button = QMessageBox::question(
        parent, QApplication::applicationName(), text,
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (button == QMessageBox::Save) return SaveAnswer::Save;
    return button == QMessageBox::Discard ? SaveAnswer::Discard : SaveAnswer::Cancel;
}

bool QtDialogs::AskYesNo(QWidget* parent, const QString& text) {
    ReactivateParent reactivate(parent);
    return QMessageBox::question(parent, QApplication::applicationName(), text,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

std::optional<QFont> ScriptedDialogs::ChooseFixedFont(QWidget*, const QFont& initial) {
    fontStarts.push_back(initial);
    if (fonts.empty()) return std::nullopt;
    auto answer = fonts.front();
    fonts.pop_front();
    return answer;
}

void ScriptedDialogs::ShowError(QWidget*, const QString& text) {
    errors.push_back(text);
}

void ScriptedDialogs::ShowWarning(QWidget*, const QString& text) {
    warnings.push_back(text);
}

QString ScriptedDialogs::NextFileName() {
    if (fileNames.empty()) return QString();
    QString name = fileNames.front();
    fileNames.pop_front();
    return name;
}

QString ScriptedDialogs::OpenFileName(QWidget*, const QString& filter) {
    fileQuestions.push_back({QString(), QString(), filter});
    return NextFileName();
}

QString ScriptedDialogs::SaveFileName(QWidget*, const QString& title, const QString& suggested,
                                      const QString& filter) {
    fileQuestions.push_back({title, suggested, filter});
    return NextFileName();
}

SaveAnswer ScriptedDialogs::AskSave(QWidget*, const QString& text) {
    questions.push_back(text);
    if (saveAnswers.empty()) return SaveAnswer::Cancel;
    const SaveAnswer answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

bool ScriptedDialogs::AskYesNo(QWidget*, const QString& text) {
    questions.push_back(text);
    if (yesNoAnswers.empty()) return false;
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
}

} // namespace qm::gui
