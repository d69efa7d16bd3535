// AnchorGuide: a rough path through the alignment table from sentences that share a rare token.
#pragma once

#include "align/AlignModel.h"
#include "align/BeadSearch.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qm {

// A first band for a long text: a path through the anchors, and how far beyond the path's
// columns each row of the band reaches.  An anchor is a pair of sentences that hold the k-th
// occurrence of a token (a number, a name, a rare word or dictionary stem) on each side, of a
// token that occurs as often on both sides and only a few times.
struct AnchorGuide {
    std::vector<PathBead> path;       // from (0, 0) to (n, m); empty when no anchor holds
    std::vector<std::uint32_t> slack; // per row 0 .. n: extra half width of the band
};

// The guide for items a[a0, a0 + n) against b[b0, b0 + m), markers left out of the anchors.
// An anchor must cross no heavier chain of anchors (the chain of greatest total weight that
// rises on both sides is kept) and must have a neighbour in that chain that agrees with it on
// the offset from the texts' slope: so a token that two unrelated sentences happen to share
// alone, far from the true path, is no anchor.  Between anchors the path runs straight; a
// row's slack grows with its distance from the nearest anchor (half of it), up to maxSlack,
// so that a long stretch without anchors gets a band as wide as the search without a guide.
// The path is empty (no guide) when fewer than two anchors hold.
AnchorGuide FindAnchorGuide(const AlignItems& items, std::size_t a0, std::size_t n, std::size_t b0,
                            std::size_t m, std::uint32_t maxSlack);

} // namespace qm
