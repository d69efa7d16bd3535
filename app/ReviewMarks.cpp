// ReviewMarks: a row's review status and confidence as the line mark of a sentence pane.
#include "ReviewMarks.h"

#include "ConfidenceSymbols.h"
#include "project/StatusCounts.h"

#include <algorithm>
#include <cmath>

namespace qm::gui {

namespace {

// A mark is status * kStride + the confidence in millionths, or kNoConfidence.
constexpr int kMillion = 1000000;
// One past the highest real confidence, 1000000, so that "no confidence" stays distinct from 1.0.
constexpr int kNoConfidence = kMillion + 1;
// 2097152, more than any confidence part, so that division gives back the status and the remainder
// the confidence.
constexpr int kStride = 1 << 21;
static_assert(kNoConfidence < kStride);

// The symbols after the confidence classes' three.
constexpr int kConfirmedSymbol = 3;
constexpr int kEditedSymbol = 4;

} // namespace

int ReviewMarks::MarkOf(const qm::RowReview& review) {
    const int status = int(review.status);
    if (review.status == qm::RowStatus::Auto && !review.confidence) return -1;
    // Clamping first keeps the part within 0 to 1000000, so it cannot spill into the status. With
    // a status value of 1 and a confidence of 0.5 the mark is 2097152 + 500000 = 2597152.
    const int confidence =
        review.confidence ? int(std::lround(std::clamp(*review.confidence, 0.0, 1.0) * kMillion))
                          : kNoConfidence;
    return status * kStride + confidence;
}

qm::RowReview ReviewMarks::ReviewOf(int mark) {
    // Only quotients 0 to 2 may reach the cast to RowStatus below.
    if (mark < 0 || mark >= 3 * kStride) return {};
    const int confidence = mark % kStride;
    // Remainders from 1000002 to 2097151 lie in the unused gap of a stride.
    if (confidence > kNoConfidence) return {};
    qm::RowReview review{qm::RowStatus(mark / kStride), std::nullopt};
    if (confidence != kNoConfidence) review.confidence = double(confidence) / kMillion;
    return review;
}

std::vector<MarkerSymbol> ReviewMarks::Table() {
    std::vector<MarkerSymbol> table = ConfidenceSymbols::Table();
    // Okabe and Ito's bluish green and reddish purple, apart from the classes' colours.
    table.push_back({MarkerShape::Check, QColor(0, 158, 115)});
    // The order of these two entries must match kConfirmedSymbol (3) and kEditedSymbol (4), which
    // index this table.
    table.push_back({MarkerShape::Square, QColor(204, 121, 167)});
    return table;
}

int ReviewMarks::SymbolOf(int mark) {
    const qm::RowReview review = ReviewOf(mark);
    switch (review.status) {
    case qm::RowStatus::Confirmed: return kConfirmedSymbol;
    case qm::RowStatus::Edited: return kEditedSymbol;
    case qm::RowStatus::Auto: break;
    }
    return review.confidence ? ConfidenceSymbols::SymbolOf(ClassOf(*review.confidence)) : -1;
}

int ReviewMarks::EditedMark() {
    return MarkOf({qm::RowStatus::Edited, std::nullopt});
}

int ReviewMarks::ConfirmedMark(int mark) {
    // An unmarked line (-1) has no confidence to keep, so its new mark holds kNoConfidence.
    return MarkOf({qm::RowStatus::Confirmed, ReviewOf(mark).confidence});
}

qm::RowReview ReviewMarks::RowOf(const std::vector<int>& marksA, const std::vector<int>& marksB,
                                 std::size_t row) {
    // An empty optional is passed on as a null pointer: a pane without the row differs from one
    // whose line there has no mark.
    std::optional<qm::RowReview> a, b;
    if (row < marksA.size()) a = ReviewOf(marksA[row]);
    if (row < marksB.size()) b = ReviewOf(marksB[row]);
    return qm::CombineRowStatus(a ? &*a : nullptr, b ? &*b : nullptr);
}

std::vector<qm::RowReview> ReviewMarks::RowsOf(const std::vector<int>& marksA,
                                               const std::vector<int>& marksB, std::size_t rows) {
    std::vector<qm::RowReview> reviews;
    reviews.reserve(rows);
    for (std::size_t row = 0; row < rows; ++row) reviews.push_back(RowOf(marksA, marksB, row));
    return reviews;
}

} // namespace qm::gui
