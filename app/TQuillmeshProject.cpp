// TQuillmesh: alignment projects (open, save, recent), the question before unsaved work goes,
// and the recovery copy.
#include "TQuillmesh.h"

#include "CombinePage.h"
#include "DialogSeam.h"
#include "PaneText.h"
#include "RecoveryWriter.h"
#include "ReviewMarks.h"
#include "align/Parallel.h"
#include "editor/TEditor.h"
#include "project/ProjectReader.h"
#include "project/ProjectWriter.h"
#include "project/RecentList.h"
#include "project/Recovery.h"
#include "settings/NxIniUnit.h"

#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>

namespace qm::gui {

namespace {

// Moves the window's work between the panes and project files, and keeps a recovery copy of it on
// a timer. Saving runs from Snapshot through ProjectOf to the writer; opening runs from the reader
// through ApplyProject, which starts stepwise fills of the panes. Whether work is unsaved is
// judged by comparing the undo histories' serials with those kept in saved_, and its restored flag
// overrides that comparison. OpenProject replaces the work without asking, so its callers settle
// MayDiscardWork first.
const QString kProjectFilter = QStringLiteral("Quillmesh Projects(*.qmalign);;All Files(*)");
const QString kProjectSaveTitle = QStringLiteral("Save the alignment project as");
const QString kProjectExtension = QStringLiteral(".qmalign");

// A name the save dialog proposes: the project's own, or "Alignment.qmalign".
QString ProposedProjectName(const QString& projectFileName) {
    return projectFileName.isEmpty() ? QStringLiteral("Alignment") + kProjectExtension
                                     : projectFileName;
}

} // namespace

// Judged by the ending of the name alone, in any letter case: "Book.QMALIGN" counts, and the file
// itself is not looked at.
bool TQuillmesh::IsProjectFile(const QString& fileName) {
    return fileName.endsWith(kProjectExtension, Qt::CaseInsensitive);
}

// Copies the panes as they stand and waits for nothing. SaveProjectTo therefore completes the
// fills first, and RecoveryTick checks PanesComplete.
WindowSnapshot TQuillmesh::Snapshot() const {
    WindowSnapshot s;
    for (Side side : {Side::A, Side::B}) {
        const std::size_t i = std::size_t(side);
        const SourceFile& file = sourceFiles_[i];
        s.sources[i] = {file.fileName, file.encoding, file.lineBreak,
                        PaneOf(SourceOf(side))->document()->LineTexts()};
        const TEditor* pane = PaneOf(SentenceOf(side));
        s.panes[i] = pane->document()->LineTexts();
        s.marks[i] = pane->LineMarks();
        s.caretRows[i] = std::size_t(pane->Row());
        s.delimiters[i] = Delimiters(side);
        s.languageItems[i] = combinePage_->LanguageItems(int(i));
    }
    s.combine = combinePage_->Options();
    // The flag comes from the project applied last, not from the page, so opening and saving a
    // project carries it through unchanged.
    s.combine.deleteMarkers = projectDeleteMarkers_;
    return s;
}

// A running alignment or division counts as incomplete too, even when no pane is filling, because
// the panes may then hold half of a change.
bool TQuillmesh::PanesComplete() const {
    for (const PaneSlot& slot : kPaneSlots)
        if (PaneOf(slot.pane)->Filling()) return false;
    return !AutoAligning() && !Dividing();
}

void TQuillmesh::ApplyProject(const qm::AlignProject& project) {
    const std::array<std::vector<int>, 2> marks = PaneMarksOf(project);
    // The panes' texts of both sides, converted at once, one side a thread.
    std::array<QString, 2> sources, sentences;
    // Each task writes only the elements of its own side, so the two need no lock. The widgets are
    // touched only after both are done, outside the tasks.
    qm::RunTasks(2, [&](std::size_t i) {
        sources[i] = FromCoreLf(project.sources[i].text);
        sentences[i] = PaneTextOf(project.panes[i]);
    });
    for (Side side : {Side::A, Side::B}) {
        const std::size_t i = std::size_t(side);
        const qm::ProjectSource& source = project.sources[i];
        sourceFiles_[i] = {FromFileSystemName(source.fileName), source.encoding, source.lineBreak};
        PaneOf(SourceOf(side))->SetWholeTextInSteps(std::move(sources[i]));
        TEditor* pane = PaneOf(SentenceOf(side));
        // The caret row and the marks travel with the text, because the lines they belong to may
        // not be in the pane yet when the call returns.
        StepwiseFill::Options options;
        options.row = int(project.caretRows[i]);
        options.markers = marks[i];
        pane->SetWholeTextInSteps(std::move(sentences[i]), std::move(options));
        for (int n = 0; n < kDelimiterBoxes; ++n)
            edits_[DelimiterBoxNumber(side, n)]->setText(
                FromCore(project.delimiters[i][std::size_t(n)]));
        combinePage_->SetLanguageItems(int(i), project.languageItems[i]);
    }
    combinePage_->SetOptions(project.combine);
    projectDeleteMarkers_ = project.combine.deleteMarkers;
    autoAlignNote_.clear();
}

// An empty name only makes the project nameless; the recent list and its menu stay as they are.
void TQuillmesh::SetProjectFileName(const QString& fileName) {
    projectFileName_ = fileName;
    if (fileName.isEmpty()) return;
    // The list is rebuilt from what PushRecent returns, in file-system names, and converted back
    // for the menu. The menu is refilled at once so that it matches recentProjects_.
    const std::vector<std::string> recent = qm::PushRecent(
        RecentProjectNames(), FileSystemName(fileName), qm::TNxIniUnit::kRecentProjects);
    recentProjects_.clear();
    for (const std::string& name : recent) recentProjects_ << FromFileSystemName(name);
    FillRecentMenu();
}

std::vector<std::string> TQuillmesh::RecentProjectNames() const {
    std::vector<std::string> names;
    for (const QString& name : recentProjects_) names.push_back(FileSystemName(name));
    return names;
}

void TQuillmesh::FillRecentMenu() {
    QMenu* menu = commands_[Command::RecentProjects]->menu();
    menu->clear();
    for (int n = 0; n < recentProjects_.size(); ++n) {
        const QString name = recentProjects_[n];
        // &1 .. &8 before the names, as recent-file lists have them.
        QAction* item = menu->addAction(QStringLiteral("&%1 %2").arg(n + 1).arg(name));
        // The name is captured by value, since opening a project rebuilds recentProjects_ and this
        // menu.
        connect(item, &QAction::triggered, this, [this, name] {
            if (MayDiscardWork()) OpenProject(name);
        });
    }
    commands_[Command::RecentProjects]->setEnabled(!recentProjects_.isEmpty());
}

// True only when every step ran through. The new texts replace the panes' work, so whatever was
// unsaved must have been settled before the call.
bool TQuillmesh::OpenProject(const QString& fileName) {
    bool opened = false;
    Guarded([&] {
        // Read whole before anything changes: a file that cannot be read leaves the window as
        // it was.
        const qm::AlignProject project = qm::LoadProject(FileSystemName(fileName));
        ApplyProject(project);
        SetProjectFileName(fileName);
        // This has to follow ApplyProject, or the serials of the old work would be recorded. It
        // also takes the result pane as saved, though the project brings no text for it.
        MarkSaved();
        DropRecoveryCopy(); // the work it held was saved or let go before
        statusBar()->showMessage(QStringLiteral("Opened project %1: %2 rows")
                                     .arg(QFileInfo(fileName).fileName())
                                     .arg(project.rows.size()));
        opened = true;
    });
    return opened;
}

// The steps after the write run only once it has succeeded: a failed save keeps the old project
// name, the unsaved state and the recovery copy.
bool TQuillmesh::SaveProjectTo(const QString& fileName) {
    bool saved = false;
    Guarded([&] {
        for (const PaneSlot& slot : kPaneSlots) PaneOf(slot.pane)->CompleteFill();
        const qm::AlignProject project = ProjectOf(Snapshot());
        qm::SaveProject(FileSystemName(fileName), project);
        SetProjectFileName(fileName);
        // Only the sentences are marked. A project does not hold the result pane, so unsaved
        // changes there stay unsaved.
        saved_.sentences = HistorySerial(Pane::SentenceA);
        saved_.restored = false;
        DropRecoveryCopy();
        statusBar()->showMessage(QStringLiteral("Saved project %1: %2 rows")
                                     .arg(QFileInfo(fileName).fileName())
                                     .arg(project.rows.size()));
        saved = true;
    });
    return saved;
}

// The question comes before the file dialog. Answering Discard and then cancelling the dialog
// loses nothing: the work stays in the panes and still counts as unsaved.
void TQuillmesh::OpenProjectExecute() {
    if (!MayDiscardWork()) return;
    const QString fileName = dialogs_->OpenFileName(this, kProjectFilter);
    if (!fileName.isEmpty()) OpenProject(fileName);
}

// False when the user cancels the name dialog or the write fails; MayDiscardWork relies on this to
// stop.
bool TQuillmesh::SaveProjectExecute() {
    if (projectFileName_.isEmpty()) return SaveProjectAsExecute();
    return SaveProjectTo(projectFileName_);
}

bool TQuillmesh::SaveProjectAsExecute() {
    const QString fileName = dialogs_->SaveFileName(
        this, kProjectSaveTitle, ProposedProjectName(projectFileName_), kProjectFilter);
    return !fileName.isEmpty() && SaveProjectTo(fileName);
}

// For the sentence panes, the serial of SentenceA stands for both, because SetUpReview makes them
// share one undo history.
std::uint64_t TQuillmesh::HistorySerial(Pane pane) const {
    return PaneOf(pane)->document()->History().Serial();
}

// Recording the same serial as recovered tells RecoveryTick that no copy is due until the
// sentences change.
void TQuillmesh::MarkSaved() {
    saved_.sentences = HistorySerial(Pane::SentenceA);
    saved_.recovered = saved_.sentences;
    saved_.result = HistorySerial(Pane::Result);
    saved_.restored = false;
}

// Restored work is unsaved even when the serials match: with both at 5 after a restore, this stays
// true until a save or an opened project clears the flag.
bool TQuillmesh::SentencesUnsaved() const {
    return saved_.restored || HistorySerial(Pane::SentenceA) != saved_.sentences;
}

bool TQuillmesh::ResultUnsaved() const {
    return HistorySerial(Pane::Result) != saved_.result;
}

// True means the caller may replace the work: nothing was unsaved, the user let it go, or it was
// saved. Discard leaves saved_ untouched, so the work counts as unsaved until it is really
// replaced.
bool TQuillmesh::MayDiscardWork() {
    if (!HasUnsavedWork()) return true;
    const bool sentences = SentencesUnsaved(), result = ResultUnsaved();
    const QString text =
        sentences && result
            ? QStringLiteral("The sentence panes hold changes that no project holds, and the "
                             "result pane changes that no file holds. Save them first?")
        : sentences
            ? QStringLiteral("The sentence panes hold changes that no project holds. "
                             "Save the project first?")
            : QStringLiteral("The result pane holds changes that no file holds. Save it first?");
    switch (dialogs_->AskSave(this, text)) {
    case SaveAnswer::Cancel: return false;
    case SaveAnswer::Discard: return true;
    case SaveAnswer::Save: break;
    }
    // A cancelled or failed project save ends here, before the result pane is saved.
    if (SentencesUnsaved() && !SaveProjectExecute()) return false;
    if (ResultUnsaved()) {
        BitBtn6Click();
        if (ResultUnsaved()) return false; // the save was cancelled or failed
    }
    return true;
}

// ---- Recovery copy ----

bool TQuillmesh::StartRecovery() {
    // The name stays empty when the directory cannot be determined; the window then runs without a
    // recovery copy.
    std::string dir;
    Guarded([&] { dir = qm::DefaultRecoveryDir(); });
    if (dir.empty()) return false;
    // The writer must exist before the offer, because a restored copy is renamed to the writer's
    // own path.
    recovery_ = std::make_unique<RecoveryWriter>(dir);
    const bool restored = OfferRecovery(dir);
    // The timer is made once, and a later call only starts it again.
    if (!recoveryTimer_) {
        recoveryTimer_ = new QTimer(this);
        recoveryTimer_->setInterval(recoveryIntervalMs_);
        connect(recoveryTimer_, &QTimer::timeout, this, &TQuillmesh::RecoveryTick);
    }
    recoveryTimer_->start();
    return restored;
}

std::string TQuillmesh::RecoveryFile() const {
    return recovery_ ? recovery_->Path() : std::string();
}

// The value is kept as well, so an interval set before StartRecovery is used when the timer is
// made.
void TQuillmesh::SetRecoveryInterval(int ms) {
    recoveryIntervalMs_ = ms;
    if (recoveryTimer_) recoveryTimer_->setInterval(ms);
}

// Offers only the first of the copies found, and returns true only when its work is now in the
// panes.
bool TQuillmesh::OfferRecovery(const std::string& dir) {
    std::vector<std::string> orphans;
    Guarded([&] { orphans = qm::OrphanRecoveries(dir); });
    if (orphans.empty()) return false;
    const QString newest = FromFileSystemName(orphans.front());
    const QString when = QFileInfo(newest).lastModified().toString(Qt::TextDate);
    const bool restore = dialogs_->AskYesNo(
        this, QStringLiteral("Quillmesh did not close normally. Restore the work of %1 from its "
                             "recovery copy?")
                  .arg(when));
    bool restored = false;
    if (restore) {
        Guarded([&] {
            ApplyProject(qm::LoadProject(orphans.front()));
            // Without a name, the next save asks for one.
            projectFileName_.clear();
            MarkSaved();
            // Set after MarkSaved, which clears the flag.
            saved_.restored = true; // in no file but the copy
            statusBar()->showMessage(
                QStringLiteral("Restored from the recovery copy: save it as a project to keep it"));
            // Set before the rename, so that a failed rename does not let the copy be removed
            // below. The reset then makes the next tick write a new one.
            restored = true;
            // The copy becomes this window's own, so the work is never without one.
            if (!QFile::rename(newest, FromFileSystemName(recovery_->Path())))
                saved_.recovered.reset();
        });
    }
    // Asked once: the copy offered goes when it was not taken; a copy that another window
    // left as well is offered at the next start.
    if (!restored) Guarded([&] { qm::RemoveRecovery(orphans.front()); });
    return restored;
}

void TQuillmesh::RecoveryTick() {
    if (!recovery_) return;
    // The error belongs to an earlier write. Resetting recovered before the check below lets this
    // same tick write again.
    if (const QString error = recovery_->TakeError(); !error.isEmpty()) {
        statusBar()->showMessage(QStringLiteral("The recovery copy could not be written: ") +
                                 error);
        saved_.recovered.reset(); // tried again at the next tick
    }
    // Taken when the panes hold all their text and something changed since the last copy.
    const std::uint64_t serial = HistorySerial(Pane::SentenceA);
    // With the save at serial 10 and the sentences at 12, one tick writes a copy and records 12;
    // later ticks skip until the serial moves on. An empty recovered equals no serial, so a copy
    // is then due.
    if (!SentencesUnsaved() || saved_.recovered == serial || !PanesComplete()) return;
    // Recorded only when the writer took the snapshot; otherwise the next tick tries again.
    if (recovery_->Write(Snapshot())) saved_.recovered = serial;
}

void TQuillmesh::DropRecoveryCopy() {
    if (!recovery_) return;
    Guarded([&] { recovery_->Remove(); });
    saved_.recovered.reset(); // a copy is due again while anything is unsaved
}

} // namespace qm::gui
