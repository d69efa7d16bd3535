// StatusCounts: counting the rows' statuses and putting the counts in words.
#include "project/StatusCounts.h"

#include "align/Confidence.h"

#include <algorithm>

namespace qm {

namespace {

// n with a comma between groups of three digits: 1,234,567.
std::string Grouped(std::size_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left, itself included, are a multiple of
        // three: in 1234567 that is at i = 1 (six left) and i = 4 (three left).
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

} // namespace

StatusCounts CountStatuses(const std::vector<RowReview>& rows) {
    StatusCounts c;
    c.rows = rows.size();
    for (const RowReview& r : rows) {
        switch (r.status) {
        case RowStatus::Auto:
            ++c.automatic;
            // A doubtful row is counted in automatic as well: three auto rows, one of them
            // doubtful, give automatic 3 and doubtful 1.
            if (r.confidence && ClassOf(*r.confidence) == ConfidenceClass::Doubtful) ++c.doubtful;
            break;
        case RowStatus::Confirmed: ++c.confirmed; break;
        case RowStatus::Edited: ++c.edited; break;
        }
    }
    return c;
}

std::string StatusBarText(const StatusCounts& counts) {
    std::string text = Grouped(counts.rows) + (counts.rows == 1 ? " row: " : " rows: ") +
                       Grouped(counts.confirmed) + " confirmed, " + Grouped(counts.automatic) +
                       " auto, " + Grouped(counts.doubtful) + " doubtful";
    if (counts.edited > 0) text += ", " + Grouped(counts.edited) + " edited";
    return text;
}

RowReview CombineRowStatus(const RowReview* a, const RowReview* b) {
    RowReview out;
    // Starts true only when there is a review to look at; otherwise two null pointers would come
    // out as confirmed.
    bool edited = false, allConfirmed = a || b;
    for (const RowReview* r : {a, b}) {
        if (!r) continue;
        edited = edited || r->status == RowStatus::Edited;
        allConfirmed = allConfirmed && r->status == RowStatus::Confirmed;
        if (r->confidence)
            out.confidence =
                out.confidence ? std::min(*out.confidence, *r->confidence) : *r->confidence;
    }
    // Edited outweighs confirmed, and confirmed needs every given side: confirmed with edited
    // gives edited, confirmed with auto gives auto.
    out.status = edited ? RowStatus::Edited : allConfirmed ? RowStatus::Confirmed : RowStatus::Auto;
    return out;
}

} // namespace qm
