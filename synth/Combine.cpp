// Combine: the Recycle job, turning two sentence line lists into the chosen parallel text.
#include "synth/Combine.h"

#include "synth/LineListSink.h"
#include "synth/MarkerFilter.h"
#include "synth/PlainWriters.h"

namespace qm {

namespace {

// Sends the pairs of two sides to the writer for the chosen format, with a marker filter in
// between when markers are to go. The overloads for lists and for sources share one template, so
// they differ only in which writer overload they reach. The form that fills a list wraps it in a
// sink first.
template <class Side> void WriteFormat(Side& a, Side& b, const CombineOptions& opt, LineSink& out) {
    switch (opt.format) {
    case ResultFormat::Vertical: WriteVertical(a, b, opt.pairs, out); break;
    case ResultFormat::Horizontal: WriteHorizontal(a, b, opt.pairs, opt.separator, out); break;
    case ResultFormat::Tmx: {
        static const std::function<std::string()> now = [] { return TmxDateTime(); };
        WriteTmx(a, b, opt.pairs, opt.tmx, opt.stamp ? opt.stamp : now, out);
        break;
    }
    }
}

template <class Side>
void CombineSides(Side& a, Side& b, const CombineOptions& opt, LineSink& out) {
    if (!opt.deleteMarkers) {
        WriteFormat(a, b, opt, out);
        return;
    }
    // The filter judges finished lines, not pairs: in the horizontal form a dropped line takes its
    // second text along, in the vertical form each line stands alone.
    MarkerFilter kept(out);
    WriteFormat(a, b, opt, kept);
}

} // namespace

void Combine(const LineList& a, const LineList& b, const CombineOptions& opt, LineSink& out) {
    CombineSides(a, b, opt, out);
}

void Combine(LineSource& a, LineSource& b, const CombineOptions& opt, LineSink& out) {
    CombineSides(a, b, opt, out);
}

PairTally CombinedPairs(const LineList& a, const LineList& b, const CombineOptions& opt) {
    return TallyPairs(a, b, PairsSkipMarkers(opt));
}

void Combine(const LineList& a, const LineList& b, const CombineOptions& opt, LineList& out) {
    // The sink clears out before a and b are read, so out must be neither of them.
    LineListSink sink(out);
    Combine(a, b, opt, sink);
}

} // namespace qm
