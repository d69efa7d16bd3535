// MarkerFilter: a LineSink that passes every line on except the paragraph marker lines.
#pragma once

#include "synth/LineSink.h"

#include <string>

namespace qm {

// Hands every line it receives on to out, except the lines IsMarkerLine takes for paragraph
// markers, which it drops whole.  Only the first bytes of a line, as many as the marker prefix
// has, are held back until the line is known, so a long line passes through as it comes.  The
// writers never end a text with an open marker line, so dropping one never has to take the
// break from the line before it.  out must outlive the filter.
class MarkerFilter final : public LineSink {
public:
    explicit MarkerFilter(LineSink& out) : out_(out) {}

    void Append(std::string_view bytes) override;
    void EndLine() override;
    void EndOpenLine() override;
    void ExpectLines(std::size_t lines) override { out_.ExpectLines(lines); }

private:
    // Decides on the bytes held so far whether the line is dropped, and passes them on if not.
    void Decide();

    LineSink& out_;
    std::string head_;     // the start of the line, while undecided
    bool decided_ = false; // whether the line being made is known to be kept or dropped
    bool drop_ = false;
};

} // namespace qm
