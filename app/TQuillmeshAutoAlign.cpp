// TQuillmesh: Auto Align of the sentence panes on a worker thread, and Next doubtful pair.
#include "TQuillmesh.h"

#include "ConfidenceSymbols.h"
#include "DialogSeam.h"
#include "PaneText.h"
#include "editor/TEditor.h"

#include <QAction>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace qm::gui {

namespace {

// How often the progress bar is brought up to date while the aligner works.
constexpr int kProgressIntervalMs = 100;

} // namespace

void TQuillmesh::SetAlignDictionaryPath(const std::string& path) {
    alignDictionary_ = AlignDictionaryCache{};
    alignDictionary_.fixedPath = path;
}

void TQuillmesh::SetAlignDictionaryPlaces(const std::string& dictdDir,
                                          const std::string& edictPath) {
    alignDictionary_ = AlignDictionaryCache{};
    alignDictionary_.dictdDir = dictdDir;
    alignDictionary_.edictPath = edictPath;
}

bool TQuillmesh::AutoAligning() const {
    return autoAlign_ && autoAlign_->Result() == AutoAlignJob::Outcome::Running;
}

void TQuillmesh::ShowAutoAlignRunning(bool running) {
    if (!alignProgress_) {
        alignProgress_ = new QProgressBar(statusBar());
        alignProgress_->setObjectName(QStringLiteral("AutoAlignProgress"));
        alignProgress_->setRange(0, 1000);
        alignProgress_->setMaximumWidth(160);
        alignProgress_->setTextVisible(false);
        alignCancel_ = new QPushButton(QStringLiteral("Cancel"), statusBar());
        alignCancel_->setObjectName(QStringLiteral("AutoAlignCancel"));
        statusBar()->addPermanentWidget(alignProgress_);
        statusBar()->addPermanentWidget(alignCancel_);
        connect(alignCancel_, &QPushButton::clicked, this, &TQuillmesh::AutoAlignCancelClick);
        alignTimer_ = new QTimer(this);
        alignTimer_->setInterval(kProgressIntervalMs);
        connect(alignTimer_, &QTimer::timeout, this, [this] {
            if (autoAlign_) alignProgress_->setValue(int(autoAlign_->Progress() * 1000));
        });
    }
    alignProgress_->setValue(0);
    alignProgress_->setVisible(running);
    alignCancel_->setVisible(running);
    running ? alignTimer_->start() : alignTimer_->stop();
    // Nothing edits the sentence panes under the aligner, and it runs once at a time.
    commands_[Command::ExeAutoAlign]->setEnabled(!running);
    LockSentencePanes();
}

void TQuillmesh::LockSentencePanes() {
    const bool locked = AutoAligning() || Dividing();
    for (Side side : {Side::A, Side::B}) PaneOf(SentenceOf(side))->setReadOnly(locked);
}

void TQuillmesh::ExeAutoAlignExecute() {
    if (AutoAligning()) return;
    for (int side = 0; side < 2; ++side)
        autoAlignFrom_[side] = PaneOf(SentenceOf(Side(side)))->WholeText();
    autoAlign_.reset(); // the last job, long finished
    autoAlign_ =
        std::make_unique<AutoAlignJob>(autoAlignFrom_[0], autoAlignFrom_[1], alignDictionary_);
    connect(autoAlign_.get(), &AutoAlignJob::finished, this, &TQuillmesh::AutoAlignFinished);
    ShowAutoAlignRunning(true);
    statusBar()->showMessage(QStringLiteral("Auto Align: aligning the sentence panes..."));
}

void TQuillmesh::AutoAlignCancelClick() {
    if (AutoAligning()) autoAlign_->Cancel();
}

void TQuillmesh::AutoAlignFinished() {
    ShowAutoAlignRunning(false);
    AutoAlignJob& job = *autoAlign_;
    alignDictionary_ = job.Cache();
    switch (job.Result()) {
    case AutoAlignJob::Outcome::Running: return;
    case AutoAlignJob::Outcome::Cancelled:
        statusBar()->showMessage(
            QStringLiteral("Auto Align cancelled: the sentence panes are as they were"));
        return;
    case AutoAlignJob::Outcome::Failed:
        statusBar()->clearMessage();
        ShowFailure(job.Error());
        return;
    case AutoAlignJob::Outcome::Aligned: break;
    }
    if (PaneOf(Pane::SentenceA)->WholeText() != autoAlignFrom_[0] ||
        PaneOf(Pane::SentenceB)->WholeText() != autoAlignFrom_[1]) {
        statusBar()->showMessage(QStringLiteral(
            "Auto Align: the sentence panes changed meanwhile, so they were left as they are"));
        return;
    }
    ApplyAutoAlign(job.TakePaneText(0), job.TakePaneText(1), job.Aligned().confidence);
}

void TQuillmesh::ApplyAutoAlign(QString a, QString b, const std::vector<double>& confidence) {
    // Each pane is replaced as one step of its undo history, in steps while the window waits
    // for input (a book's rows take the text document some seconds); its caret keeps its row,
    // and each line gets its pair's mark as it comes.  The pane with the focus moves its
    // partner along while its text is replaced, so the rows are put back afterwards: the
    // partner's last.
    TEditor* paneA = PaneOf(Pane::SentenceA);
    TEditor* paneB = PaneOf(Pane::SentenceB);
    const int rowA = paneA->Row(), rowB = paneB->Row();
    const std::vector<int> symbols = ConfidenceSymbols::Symbols(confidence);
    paneA->SetWholeTextInSteps(std::move(a), {rowA, 0, true, symbols});
    paneB->SetWholeTextInSteps(std::move(b), {rowB, 0, true, symbols});
    const bool bLeads = paneB->hasFocus();
    TEditor* lead = bLeads ? paneB : paneA;
    TEditor* partner = bLeads ? paneA : paneB;
    lead->SetRow(bLeads ? rowB : rowA);
    partner->SetRow(bLeads ? rowA : rowB);
    // The pane in front shows its caret row, and with Synclonize its partner the same rows.
    lead->BringCaretIntoView();
    ScrollFrom(*lead, *partner);
    int doubtful = 0;
    for (const double c : confidence)
        if (ClassOf(c) == ConfidenceClass::Doubtful) ++doubtful;
    QString note =
        QStringLiteral("Auto Align: %1 rows, %2 doubtful").arg(confidence.size()).arg(doubtful);
    // What the choice found for the texts' languages: the file, or why none fits.
    if (const auto& choice = alignDictionary_.choice)
        note += QStringLiteral("; ") + QString::fromStdString(qm::ChoiceNote(*choice));
    if (!alignDictionary_.failure.isEmpty())
        note += QStringLiteral(" (without dictionary: %1)").arg(alignDictionary_.failure);
    if (!alignDictionary_.cacheNote.isEmpty())
        note += QStringLiteral(" (%1)").arg(alignDictionary_.cacheNote);
    statusBar()->showMessage(note);
    autoAlignNote_ = note;
}

void TQuillmesh::SentencePaneChanged() {
    // The rows counted are those Auto Align wrote; once a pane changes, its note goes (another
    // note shown since stays).
    if (autoAlignNote_.isEmpty()) return;
    if (statusBar()->currentMessage() == autoAlignNote_) statusBar()->clearMessage();
    autoAlignNote_.clear();
}

void TQuillmesh::ExeNextDoubtfulExecute() {
    TEditor* a = PaneOf(Pane::SentenceA);
    TEditor* b = PaneOf(Pane::SentenceB);
    TEditor* lead = activePane_ == Pane::SentenceB ? b : a;
    const int rows = std::max(a->Lines().Count(), b->Lines().Count());
    const auto doubtful = [&](int row) {
        return ConfidenceSymbols::At(*a, row) == ConfidenceClass::Doubtful ||
               ConfidenceSymbols::At(*b, row) == ConfidenceClass::Doubtful;
    };
    const int from = lead->Row();
    int found = -1;
    for (int step = 1; step <= rows && found < 0; ++step)
        if (doubtful((from + step) % rows)) found = (from + step) % rows;
    if (found < 0) {
        statusBar()->showMessage(QStringLiteral("No doubtful pair"));
        return;
    }
    // The pane in front takes the focus, so its read-out and the synchronisation follow.
    lead->setFocus(Qt::OtherFocusReason);
    for (TEditor* pane : {a, b}) {
        pane->SetRow(found);
        pane->SetCol(0);
        pane->BringCaretIntoView();
    }
    if (found <= from) statusBar()->showMessage(QStringLiteral("Next doubtful pair: from the top"));
}

} // namespace qm::gui
