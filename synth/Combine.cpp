// Combine: the Recycle job, turning two sentence line lists into the chosen parallel text.
#include "synth/Combine.h"

#include "synth/LineListSink.h"
#include "synth/MarkerFilter.h"
#include "synth/PlainWriters.h"

namespace qm {

namespace {

void WriteFormat(const LineList& a, const LineList& b, const CombineOptions& opt, LineSink& out) {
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

} // namespace

void Combine(const LineList& a, const LineList& b, const CombineOptions& opt, LineSink& out) {
    if (!opt.deleteMarkers) {
        WriteFormat(a, b, opt, out);
        return;
    }
    MarkerFilter kept(out);
    WriteFormat(a, b, opt, kept);
}

void Combine(const LineList& a, const LineList& b, const CombineOptions& opt, LineList& out) {
    LineListSink sink(out);
    Combine(a, b, opt, sink);
}

} // namespace qm
