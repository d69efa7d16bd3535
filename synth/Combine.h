// Combine: the Recycle job, turning two sentence line lists into the chosen parallel text.
#pragma once

#include "synth/LineSink.h"
#include "synth/PairCollection.h"
#include "synth/TmxWriter.h"
#include "textio/LineList.h"

#include <functional>
#include <string>

namespace qm {

// The three forms of the parallel text, numbered as the Format radio group numbers them.
enum class ResultFormat : int { Vertical = 0, Horizontal = 1, Tmx = 2 };

// Everything a Recycle reads besides the two sentence lists.
struct CombineOptions {
    ResultFormat format = ResultFormat::Vertical;
    PairOptions pairs;                  // order and trimming
    std::string separator = " /// ";    // horizontal format, UTF-8, used as it stands
    TmxOptions tmx;                     // TMX language codes and creation id
    std::function<std::string()> stamp; // TMX creation dates; empty: the current UTC time
    bool deleteMarkers = false;         // remove marker lines from the result afterwards
};

// Replaces out by the parallel text of a and b in opt.format.  The vertical and horizontal
// forms pair the lines as they stand, marker lines included; TMX pairs them as if neither list
// held a marker line.  With deleteMarkers the marker lines of the result are removed, as the
// Delete Markers command removes them.  Never fails.
void Combine(const LineList& a, const LineList& b, const CombineOptions& opt, LineList& out);
// The same lines handed to out as they are made, so that the result need not be held whole.
// Throws only what out throws.
void Combine(const LineList& a, const LineList& b, const CombineOptions& opt, LineSink& out);
// The same for lines read from two sources as they are needed, so that neither side need be
// held as a list either.  Throws what the sources and out throw.
void Combine(LineSource& a, LineSource& b, const CombineOptions& opt, LineSink& out);

// How Combine pairs the lines of a and b in opt.format: all of them in the vertical and
// horizontal forms, those that are no marker line in TMX.
PairTally CombinedPairs(const LineList& a, const LineList& b, const CombineOptions& opt);

// Whether the result in opt.format leaves the marker lines out of its pairs (TMX does).
constexpr bool PairsSkipMarkers(const CombineOptions& opt) noexcept {
    return opt.format == ResultFormat::Tmx;
}

} // namespace qm
