// PlainWriters: the vertical and horizontal parallel-text formats.
#include "synth/PlainWriters.h"

#include "synth/LineListSink.h"

#include <algorithm>

namespace qm {

// Writes pairs as plain lines, either two lines a pair or one line with a separator between the
// texts. The source forms do the writing through ForEachPair, which has already trimmed and
// ordered the texts. The list forms first give the sink a line count, then wrap the lists as
// sources; those that fill a list add a LineListSink on top.
void WriteVertical(LineSource& a, LineSource& b, const PairOptions& opt, LineSink& out) {
    ForEachPair(a, b, opt, [&](std::string_view first, std::string_view second) {
        out.Line(first);
        out.Line(second);
    });
}

void WriteVertical(const LineList& a, const LineList& b, const PairOptions& opt, LineSink& out) {
    // Lists of 5 and 3 lines make 3 pairs, so the hint is 6 lines.
    out.ExpectLines(2 * std::min(a.Count(), b.Count()));
    LineListSource sa(a), sb(b);
    WriteVertical(sa, sb, opt, out);
}

void WriteVertical(const LineList& a, const LineList& b, const PairOptions& opt, LineList& out) {
    LineListSink sink(out);
    WriteVertical(a, b, opt, sink);
}

void WriteHorizontal(LineSource& a, LineSource& b, const PairOptions& opt,
                     std::string_view separator, LineSink& out) {
    ForEachPair(a, b, opt, [&](std::string_view first, std::string_view second) {
        out.Append(first);
        // Written even when a text is empty, so every pair's line holds the separator.
        out.Append(separator);
        out.Line(second);
    });
}

void WriteHorizontal(const LineList& a, const LineList& b, const PairOptions& opt,
                     std::string_view separator, LineSink& out) {
    out.ExpectLines(std::min(a.Count(), b.Count()));
    LineListSource sa(a), sb(b);
    WriteHorizontal(sa, sb, opt, separator, out);
}

void WriteHorizontal(const LineList& a, const LineList& b, const PairOptions& opt,
                     std::string_view separator, LineList& out) {
    LineListSink sink(out);
    WriteHorizontal(a, b, opt, separator, sink);
}

} // namespace qm
