// AlignPasses: the model fitted to two texts and each pass's searches, for every road through
// the aligner.
#pragma once

#include "align/AlignModel.h"
#include "align/Aligner.h"
#include "align/BeadSearch.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace qm {

// The searches of ProposeAlignment: the model's first guess fitted to the items of both whole
// texts, then for each pass a search of every group of items (a paragraph pair, or the whole
// texts), and between passes the model fitted again to the paths found.
class AlignPasses {
public:
    // The first guess for items, which must outlive this.  opt.kinds must hold 1-0 and 0-1,
    // opt.passes be at least 1 (ProposeAlignment sees to both).
    AlignPasses(const AlignItems& items, const AlignOptions& opt);

    // Begins pass `pass` (from 0): the band widths its searches use.
    void StartPass(int pass);
    // True in the last pass, whose beads carry their posteriors.
    bool LastPass() const noexcept { return pass_ + 1 == opt_.passes; }

    // The path through items a0 .. a0 + n - 1 of A and b0 .. b0 + m - 1 of B in this pass, in
    // numbers from a0 and b0.  guide: the previous pass's path through them (in the same
    // numbers), for every pass after the first.  progress as BestPath takes it; throws what
    // BestPath throws.
    std::vector<PathBead> Search(std::size_t a0, std::size_t n, std::size_t b0, std::size_t m,
                                 const std::vector<PathBead>* guide,
                                 const std::function<bool(double)>& progress = {});

    // Fits the model again to the path of the pass just searched through the whole texts
    // (every group's beads in item numbers of the whole texts, in order).
    void Refit(const std::vector<PathBead>& all);

private:
    const AlignItems& items_;
    AlignOptions opt_;
    AlignModel model_;
    SearchOptions search_;
    int pass_ = 0;
};

} // namespace qm
