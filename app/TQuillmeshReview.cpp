// TQuillmesh: the review of the rows: statuses in the gutter and the status bar, Confirm Row,
// Confirm All Above, Next Unconfirmed, Next doubtful pair and Re-align Selection.
#include "TQuillmesh.h"

#include "ConfidenceSymbols.h"
#include "PaneText.h"
#include "ReviewMarks.h"
#include "editor/TEditor.h"
#include "project/StatusCounts.h"

#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>

namespace qm::gui {

namespace {

// How long the counts wait after a change, so that typing does not count the rows each key.
constexpr int kCountDelayMs = 150;

// The rows a pane's lines make: a last line left empty after a final break is none.
int RowsOf(const TEditor& pane) {
    const PaneDocument& doc = *pane.document();
    const int lines = doc.blockCount();
    return lines > 0 && doc.blockText(lines - 1).isEmpty() ? lines - 1 : lines;
}

} // namespace

void TQuillmesh::SetUpReview() {
    TEditor* a = PaneOf(Pane::SentenceA);
    TEditor* b = PaneOf(Pane::SentenceB);
    for (TEditor* pane : {a, b}) {
        pane->SetMarkerSymbols(ReviewMarks::Table());
        pane->SetMarkerSymbolOf(&ReviewMarks::SymbolOf);
        pane->SetEditedMark(ReviewMarks::EditedMark());
        connect(pane, &TEditor::marksChanged, this, &TQuillmesh::ReviewChanged);
        connect(pane, &TEditor::textChanged, this, &TQuillmesh::ReviewChanged);
    }
    // One history for both: Auto Align, Re-align and Confirm change them together, and one
    // undo in either pane takes such a change back in both.
    a->ShareUndoHistory(*b);
    reviewCounts_ = new QLabel(statusBar());
    reviewCounts_->setObjectName(QStringLiteral("ReviewCounts"));
    statusBar()->addPermanentWidget(reviewCounts_);
    countTimer_ = new QTimer(this);
    countTimer_->setSingleShot(true);
    countTimer_->setInterval(kCountDelayMs);
    connect(countTimer_, &QTimer::timeout, this, &TQuillmesh::ShowReviewCounts);
}

void TQuillmesh::ReviewChanged() {
    countTimer_->start();
}

int TQuillmesh::RowCount() const {
    return std::max(RowsOf(*PaneOf(Pane::SentenceA)), RowsOf(*PaneOf(Pane::SentenceB)));
}

std::vector<qm::RowReview> TQuillmesh::RowReviews() const {
    return ReviewMarks::RowsOf(PaneOf(Pane::SentenceA)->LineMarks(),
                               PaneOf(Pane::SentenceB)->LineMarks(), std::size_t(RowCount()));
}

void TQuillmesh::CompleteSentencePanes() {
    for (Side side : {Side::A, Side::B}) PaneOf(SentenceOf(side))->CompleteFill();
}

QString TQuillmesh::ReviewCountsText() const {
    return QString::fromStdString(qm::StatusBarText(qm::CountStatuses(RowReviews())));
}

void TQuillmesh::ShowReviewCounts() {
    // While a pane still takes its lines, the counts wait for them.
    if (PaneOf(Pane::SentenceA)->Filling() || PaneOf(Pane::SentenceB)->Filling()) {
        countTimer_->start();
        return;
    }
    reviewCounts_->setText(ReviewCountsText());
}

TEditor* TQuillmesh::LeadSentencePane() const {
    return PaneOf(activePane_ == Pane::SentenceB ? Pane::SentenceB : Pane::SentenceA);
}

void TQuillmesh::SetRowMarks(int first, const std::function<int(int)>& mark, int count) {
    for (Side side : {Side::A, Side::B}) {
        TEditor* pane = PaneOf(SentenceOf(side));
        const int end = std::min(first + count, pane->document()->blockCount());
        if (end <= first) continue;
        std::vector<int> marks;
        marks.reserve(std::size_t(end - first));
        for (int line = first; line < end; ++line) marks.push_back(mark(pane->LineMarker(line)));
        pane->SetLineMarks(first, marks);
    }
}

void TQuillmesh::ExeConfirmRowExecute() {
    if (AutoAligning() || Dividing()) return;
    CompleteSentencePanes();
    TEditor* lead = LeadSentencePane();
    const int row = lead->Row();
    const int rows = RowCount();
    if (row >= rows) {
        statusBar()->showMessage(QStringLiteral("Confirm Row: the caret stands below the rows"));
        return;
    }
    lead->BeginStep();
    SetRowMarks(row, &ReviewMarks::ConfirmedMark, 1);
    lead->EndStep();
    GoToRow(std::min(row + 1, rows - 1));
}

void TQuillmesh::ExeConfirmAboveExecute() {
    if (AutoAligning() || Dividing()) return;
    CompleteSentencePanes();
    TEditor* lead = LeadSentencePane();
    const int row = lead->Row();
    if (row == 0) {
        statusBar()->showMessage(QStringLiteral("Confirm All Above: no row above the caret"));
        return;
    }
    lead->BeginStep();
    SetRowMarks(0, &ReviewMarks::ConfirmedMark, row);
    lead->EndStep();
    statusBar()->showMessage(QStringLiteral("Confirmed the %1 rows above the caret").arg(row));
}

void TQuillmesh::GoToRow(int row) {
    TEditor* lead = LeadSentencePane();
    // The pane in front takes the focus, so its read-out and the synchronisation follow.
    lead->setFocus(Qt::OtherFocusReason);
    for (Side side : {Side::A, Side::B}) {
        TEditor* pane = PaneOf(SentenceOf(side));
        pane->SetRow(row);
        pane->SetCol(0);
        pane->BringCaretIntoView();
    }
}

bool TQuillmesh::GoToNextRow(const std::function<bool(const qm::RowReview&)>& wanted,
                             const QString& none, const QString& wrapped) {
    CompleteSentencePanes();
    const std::vector<qm::RowReview> rows = RowReviews();
    const int count = int(rows.size());
    const int from = LeadSentencePane()->Row();
    for (int step = 1; step <= count; ++step) {
        const int row = (from + step) % count;
        if (!wanted(rows[std::size_t(row)])) continue;
        GoToRow(row);
        if (row <= from) statusBar()->showMessage(wrapped);
        return true;
    }
    statusBar()->showMessage(none);
    return false;
}

void TQuillmesh::ExeNextDoubtfulExecute() {
    // Confirmed rows need no second look, whatever the aligner thought of them.
    GoToNextRow(
        [](const qm::RowReview& r) {
            return r.status == qm::RowStatus::Auto && r.confidence &&
                   ClassOf(*r.confidence) == ConfidenceClass::Doubtful;
        },
        QStringLiteral("No doubtful pair"), QStringLiteral("Next doubtful pair: from the top"));
}

void TQuillmesh::ExeNextUnconfirmedExecute() {
    GoToNextRow([](const qm::RowReview& r) { return r.status != qm::RowStatus::Confirmed; },
                QStringLiteral("Every row is confirmed"),
                QStringLiteral("Next Unconfirmed: from the top"));
}

} // namespace qm::gui
