// PairCollection: pairing the lines of the two sentence panes, trimming and marker lines.
#pragma once

#include "textio/LineList.h"
#include "textio/LineSource.h"
#include "textio/ParagraphMarker.h"

#include <cstddef>
#include <string_view>

namespace qm {

// How a pair is read: RGOrder ("A -> B" or "B -> A") and CBTrim.
struct PairOptions {
    bool bToA = false; // false: first text from side A; true: first text from side B
    bool trim = true;  // remove bytes 0x00-0x20 from both ends of both texts
};

// Removes every paragraph marker line (IsMarkerLine); the other lines keep their order.
void DeleteMarkerLines(LineList& lines);

// How the lines of two sides pair up: the pairs, and the lines of each side beyond the other
// side's last line, which no pair holds (only the longer side has any).
struct PairTally {
    std::size_t pairs = 0;
    std::size_t leftOutA = 0;
    std::size_t leftOutB = 0;
};

// Whether line takes part in the pairs: every line does, or with skipMarkers every line that is
// no marker line, as the TMX writer pairs them.
constexpr bool PairsLine(std::string_view line, bool skipMarkers) noexcept {
    return !skipMarkers || !IsMarkerLine(line);
}

// The tally of two sides of countA and countB lines that take part in the pairs.
constexpr PairTally TallyOf(std::size_t countA, std::size_t countB) noexcept {
    const std::size_t pairs = countA < countB ? countA : countB;
    return {pairs, countA - pairs, countB - pairs};
}

// The tally of the pairs that ForEachPair forms of a and b, counting the lines PairsLine takes.
PairTally TallyPairs(const LineList& a, const LineList& b, bool skipMarkers);

// s without the bytes 0x00-0x20 at its start and end.  Double-byte spaces stay.
constexpr std::string_view TrimPairText(std::string_view s) noexcept {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 0x20) ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20) --e;
    return s.substr(b, e - b);
}

// Calls f(first, second) for each pair of lines of a and b in turn, with the options applied,
// until either source runs out.  When b runs out first, a has given one line more than was
// paired.
template <class F> void ForEachPair(LineSource& a, LineSource& b, const PairOptions& opt, F&& f) {
    std::string_view x, y;
    while (a.Next(x) && b.Next(y)) {
        if (opt.trim) {
            x = TrimPairText(x);
            y = TrimPairText(y);
        }
        if (opt.bToA)
            f(y, x);
        else
            f(x, y);
    }
}

// The same for pair i = 0 .. min(a, b) - 1 of two lists.
template <class F>
void ForEachPair(const LineList& a, const LineList& b, const PairOptions& opt, F&& f) {
    LineListSource sa(a), sb(b);
    ForEachPair(sa, sb, opt, f);
}

} // namespace qm
