// TQuillmesh: Auto Align and Re-align Selection of the sentence panes on a worker thread.
#include "TQuillmesh.h"

#include "ConfidenceSymbols.h"
#include "DialogSeam.h"
#include "PaneText.h"
#include "ReviewMarks.h"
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
    for (Command c : {Command::ExeAutoAlign, Command::ExeRealign, Command::ExeConfirmRow,
                      Command::ExeConfirmAbove})
        commands_[c]->setEnabled(!running);
    LockSentencePanes();
}

void TQuillmesh::LockSentencePanes() {
    const bool locked = AutoAligning() || Dividing();
    for (Side side : {Side::A, Side::B}) PaneOf(SentenceOf(side))->setReadOnly(locked);
}

void TQuillmesh::ExeAutoAlignExecute() {
    StartAlignJob(std::nullopt);
}

void TQuillmesh::ExeRealignExecute() {
    if (AutoAligning()) return;
    CompleteSentencePanes(); // every row's mark, confirmed rows below the view included
    // The selection's rows in the pane in front, or the caret's.
    TEditor* lead = LeadSentencePane();
    const PaneCursor cursor = lead->textCursor();
    const PaneDocument& doc = *lead->document();
    RealignRequest request;
    request.first = std::size_t(doc.blockAt(cursor.selectionStart()));
    request.last = std::size_t(doc.blockAt(cursor.selectionEnd()));
    for (Side side : {Side::A, Side::B})
        request.marks[std::size_t(side)] = PaneOf(SentenceOf(side))->LineMarks();
    StartAlignJob(std::move(request));
}

void TQuillmesh::StartAlignJob(std::optional<RealignRequest> realign) {
    if (AutoAligning()) return;
    const bool realigning = realign.has_value();
    for (int side = 0; side < 2; ++side)
        autoAlignFrom_[side] = PaneOf(SentenceOf(Side(side)))->WholeText();
    autoAlign_.reset(); // the last job, long finished
    autoAlign_ = std::make_unique<AutoAlignJob>(autoAlignFrom_[0], autoAlignFrom_[1],
                                                alignDictionary_, std::move(realign));
    connect(autoAlign_.get(), &AutoAlignJob::finished, this, &TQuillmesh::AutoAlignFinished);
    ShowAutoAlignRunning(true);
    statusBar()->showMessage(realigning
                                 ? QStringLiteral("Re-align Selection: aligning the rows...")
                                 : QStringLiteral("Auto Align: aligning the sentence panes..."));
}

void TQuillmesh::ReplaceLines(TEditor& pane, int first, int count,
                              const std::vector<QString>& lines) {
    // Lines [first, first + count) make way for lines, as one edit; the lines after them keep
    // their breaks.
    PaneDocument& doc = *pane.document();
    const int blocks = doc.blockCount();
    const int from = doc.blockPosition(std::min(first, blocks - 1)) +
                     (first >= blocks ? doc.blockLength(blocks - 1) - 1 : 0);
    const bool linesAfter = first + count < blocks;
    const int to = linesAfter ? doc.blockPosition(first + count) : doc.characterCount() - 1;
    QString text;
    // Past a last line without a break, the new lines need one before them.
    if (first >= blocks && !lines.empty()) text += QLatin1Char('\n');
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += QLatin1Char('\n');
        text += lines[i];
    }
    if (linesAfter && !lines.empty()) text += QLatin1Char('\n');
    PaneCursor cursor = pane.textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, PaneCursor::KeepAnchor);
    cursor.insertText(text);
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
        statusBar()->showMessage(job.Realigning()
                                     ? QStringLiteral("Re-align Selection cancelled: the sentence "
                                                      "panes are as they were")
                                     : QStringLiteral("Auto Align cancelled: the sentence panes "
                                                      "are as they were"));
        return;
    case AutoAlignJob::Outcome::Failed:
        statusBar()->clearMessage();
        ShowFailure(job.Error());
        return;
    case AutoAlignJob::Outcome::Aligned: break;
    }
    if (PaneOf(Pane::SentenceA)->WholeText() != autoAlignFrom_[0] ||
        PaneOf(Pane::SentenceB)->WholeText() != autoAlignFrom_[1]) {
        statusBar()->showMessage(
            (job.Realigning() ? QStringLiteral("Re-align Selection")
                              : QStringLiteral("Auto Align")) +
            QStringLiteral(
                ": the sentence panes changed meanwhile, so they were left as they are"));
        return;
    }
    if (job.Realigning())
        ApplyRealign(job);
    else
        ApplyAutoAlign(job.TakePaneText(0), job.TakePaneText(1), job.Aligned().confidence);
}

void TQuillmesh::ApplyRealign(const AutoAlignJob& job) {
    if (job.Plan().Empty()) {
        statusBar()->showMessage(QStringLiteral(
            "Nothing to re-align: the selection holds no row between confirmed rows"));
        return;
    }
    const qm::Replacement& r = job.Replaced();
    std::vector<int> marks;
    marks.reserve(r.reviews.size());
    for (const qm::RowReview& review : r.reviews) marks.push_back(ReviewMarks::MarkOf(review));
    TEditor* lead = LeadSentencePane();
    // Both panes' lines and marks change as one step of their shared history.
    lead->BeginStep();
    for (Side side : {Side::A, Side::B}) {
        const std::size_t s = std::size_t(side);
        const std::vector<QString>& lines = job.ReplacementLines()[s];
        if (lines.empty() && r.linesReplaced[s] == 0) continue;
        TEditor* pane = PaneOf(SentenceOf(side));
        // The edit may touch the lines beside the replaced ones (a break taken or added);
        // those rows keep their marks.
        const int first = int(r.firstRow), count = int(r.linesReplaced[s]);
        const int blocks = pane->document()->blockCount();
        const bool hasAbove = first > 0 && first - 1 < blocks, hasBelow = first + count < blocks;
        const int above = hasAbove ? pane->LineMarker(first - 1) : -1;
        const int below = hasBelow ? pane->LineMarker(first + count) : -1;
        ReplaceLines(*pane, first, count, lines);
        pane->SetLineMarks(
            first, std::vector<int>(marks.begin(), marks.begin() + qsizetype(lines.size())));
        if (hasAbove) pane->SetLineMarker(first - 1, above);
        if (hasBelow) pane->SetLineMarker(first + int(lines.size()), below);
    }
    lead->EndStep();
    GoToRow(int(r.firstRow));
    const qm::RowRange span = job.Plan().span;
    statusBar()->showMessage(QStringLiteral("Re-align Selection: rows %1 to %2 became %3 rows")
                                 .arg(span.first + 1)
                                 .arg(span.end)
                                 .arg(r.reviews.size()));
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
    std::vector<int> marks;
    marks.reserve(confidence.size());
    for (const double c : confidence)
        marks.push_back(ReviewMarks::MarkOf({qm::RowStatus::Auto, c}));
    // Both panes' replacements make one step of their shared history.
    paneA->SetWholeTextInSteps(std::move(a), {rowA, 0, true, marks, int(PaneGroup::AutoAlign)});
    paneB->SetWholeTextInSteps(std::move(b),
                               {rowB, 0, true, std::move(marks), int(PaneGroup::AutoAlign)});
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

} // namespace qm::gui
