// PlainWriters: the vertical and horizontal parallel-text formats.
#include "synth/PlainWriters.h"

#include <algorithm>

namespace qm {

void WriteVertical(const LineList& a, const LineList& b, const PairOptions& opt, LineList& out) {
    out.Clear();
    out.Reserve(2 * std::min(a.Count(), b.Count()));
    ForEachPair(a, b, opt, [&](std::string_view first, std::string_view second) {
        out.AddLine(std::string(first));
        out.AddLine(std::string(second));
    });
}

void WriteHorizontal(const LineList& a, const LineList& b, const PairOptions& opt,
                     std::string_view separator, LineList& out) {
    out.Clear();
    out.Reserve(std::min(a.Count(), b.Count()));
    ForEachPair(a, b, opt, [&](std::string_view first, std::string_view second) {
        std::string line;
        line.reserve(first.size() + separator.size() + second.size());
        line.append(first).append(separator).append(second);
        out.AddLine(std::move(line));
    });
}

} // namespace qm
