// LineListSink: a LineSink that fills a line list, as the result pane holds the parallel text.
#pragma once

#include "synth/LineSink.h"
#include "textio/LineList.h"

#include <string>

namespace qm {

// Clears list and appends every line received to it; an open last line stays open in it.
// list must outlive the sink.
class LineListSink final : public LineSink {
public:
    explicit LineListSink(LineList& list) : list_(list) { list_.Clear(); }

    void Append(std::string_view bytes) override { line_.append(bytes); }
    void EndLine() override;
    void EndOpenLine() override;
    void ExpectLines(std::size_t lines) override { list_.Reserve(list_.Count() + lines); }

private:
    LineList& list_;
    std::string line_; // the line being made
};

} // namespace qm
