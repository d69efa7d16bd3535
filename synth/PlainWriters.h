// PlainWriters: the vertical and horizontal parallel-text formats.
#pragma once

#include "synth/PairCollection.h"
#include "textio/LineList.h"

#include <string_view>

namespace qm {

// Replaces out by two lines a pair, first text then second; every line ends with a break.
// a and b are read as they stand, marker lines included.
void WriteVertical(const LineList& a, const LineList& b, const PairOptions& opt, LineList& out);

// Replaces out by one line a pair: first text, separator, second text.
void WriteHorizontal(const LineList& a, const LineList& b, const PairOptions& opt,
                     std::string_view separator, LineList& out);

} // namespace qm
