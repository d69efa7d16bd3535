// LineListSink: a LineSink that fills a line list.
#include "synth/LineListSink.h"

namespace qm {

void LineListSink::EndLine() {
    list_.AddLine(line_);
    line_.clear();
}

void LineListSink::EndOpenLine() {
    EndLine();
    list_.OpenLastLine();
}

} // namespace qm
