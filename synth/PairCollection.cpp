// PairCollection: removal of paragraph marker lines.
#include "synth/PairCollection.h"

#include <algorithm>

namespace qm {

// Removes marker lines from a list in place, and tallies pairs by counting lines without forming
// them.
void DeleteMarkerLines(LineList& lines) {
    lines.RemoveIf([](std::string_view line) { return IsMarkerLine(line); });
}

PairTally TallyPairs(const LineList& a, const LineList& b, bool skipMarkers) {
    const auto count = [skipMarkers](const LineList& lines) {
        if (!skipMarkers) return lines.Count();
        return static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(),
                          [](std::string_view line) { return PairsLine(line, true); }));
    };
    // Counts of 5 and 3 give 3 pairs, with 2 lines of a left out.
    return TallyOf(count(a), count(b));
}

} // namespace qm
