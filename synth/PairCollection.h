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
