// StatusCounts: how many rows are auto, confirmed, edited and doubtful, and the status bar's words.
#pragma once

#include "project/AlignProject.h"

#include <cstddef>
#include <string>
#include <vector>

namespace qm {

// The rows of each status; doubtful counts the auto rows whose confidence is doubtful
// (ClassOf, align/Confidence.h; an auto row without a confidence is not).
struct StatusCounts {
    std::size_t rows = 0;
    std::size_t automatic = 0;
    std::size_t confirmed = 0;
    std::size_t edited = 0;
    std::size_t doubtful = 0;
    friend bool operator==(const StatusCounts&, const StatusCounts&) = default;
};

StatusCounts CountStatuses(const std::vector<RowReview>& rows);

// The status bar's words for counts: "1,200 rows: 1,050 confirmed, 140 auto, 10 doubtful",
// then ", 50 edited" when some rows are edited; "1 row" for one.  Numbers with a comma between
// groups of three digits.
std::string StatusBarText(const StatusCounts& counts);

// The review of a row whose two lines carry reviews of their own, a or b null for a line past
// its pane's end: edited when either is; confirmed when every one given is; else auto.  Its
// confidence is the lower of the confidences given (none when neither has one).  Both null:
// auto, no confidence.
RowReview CombineRowStatus(const RowReview* a, const RowReview* b);

} // namespace qm
