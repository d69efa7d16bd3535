// PlainWriters: the vertical and horizontal parallel-text formats.
#pragma once

#include "synth/LineSink.h"
#include "synth/PairCollection.h"
#include "textio/LineList.h"

#include <string_view>

namespace qm {

// Two lines a pair to out, first text then second; every line ends with a break.  The pairs
// end when either source runs out.
void WriteVertical(LineSource& a, LineSource& b, const PairOptions& opt, LineSink& out);
// The same for two lists.  a and b are
// read as they stand, marker lines included.
void WriteVertical(const LineList& a, const LineList& b, const PairOptions& opt, LineSink& out);
// The same, replacing the lines of out.
void WriteVertical(const LineList& a, const LineList& b, const PairOptions& opt, LineList& out);

// One line a pair to out: first text, separator, second text.
void WriteHorizontal(LineSource& a, LineSource& b, const PairOptions& opt,
                     std::string_view separator, LineSink& out);
// The same for two lists.
void WriteHorizontal(const LineList& a, const LineList& b, const PairOptions& opt,
                     std::string_view separator, LineSink& out);
// The same, replacing the lines of out.
void WriteHorizontal(const LineList& a, const LineList& b, const PairOptions& opt,
                     std::string_view separator, LineList& out);

} // namespace qm
