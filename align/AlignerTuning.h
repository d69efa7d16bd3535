// AlignerTuning: the settings and the refit rule that every road through the aligner shares.
#pragma once

#include "align/AlignModel.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace qm {

// What a marker standing alone costs, against nothing for two markers facing each other: about
// half of what a sentence left without partner costs, so a marker pairing never outweighs the
// sentences around it.
inline constexpr double kLoneMarkerCost = 2.5;
// The first pass over a long text searches this many columns either side of the path through
// its anchors, plus a slack that grows away from them.
inline constexpr std::size_t kAnchorHalfWidth = 16;
// Texts shorter than this on either side are searched around the diagonal: the band covers
// most of their table anyway.
inline constexpr std::size_t kAnchorFromItems = 200;

// A path takes a sentence without partner only where the evidence is strong, so counting its
// beads makes 1-0 and 0-1 look rarer than they are: their fitted priors never fall below
// Gale and Church's.
inline void KeepDeletionsLikely(ModelParams& params) {
    const std::array<double, 16> defaults = DefaultPriors();
    for (const BeadKind k : {BeadKind{1, 0}, BeadKind{0, 1}})
        params.prior[PriorIndex(k)] =
            std::min(params.prior[PriorIndex(k)], defaults[PriorIndex(k)]);
}

} // namespace qm
