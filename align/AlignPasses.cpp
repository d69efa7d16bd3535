// AlignPasses: the model fitted to two texts and each pass's searches, for every road through
// the aligner.
#include "align/AlignPasses.h"

#include "align/AnchorGuide.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace qm {
namespace {

// What a marker standing alone costs, against nothing for two markers facing each other: about
// half of what a sentence left without partner costs, so a marker pairing never outweighs the
// sentences around it.
constexpr double kLoneMarkerCost = 2.5;
// The first pass over a long text searches this many columns either side of the path through
// its anchors, plus a slack that grows away from them.
constexpr std::size_t kAnchorHalfWidth = 16;
// Texts shorter than this on either side are searched around the diagonal: the band covers
// most of their table anyway.
constexpr std::size_t kAnchorFromItems = 200;

// A path takes a sentence without partner only where the evidence is strong, so counting its
// beads makes 1-0 and 0-1 look rarer than they are: their fitted priors never fall below
// Gale and Church's.
void KeepDeletionsLikely(ModelParams& params) {
    const std::array<double, 16> defaults = DefaultPriors();
    for (const BeadKind k : {BeadKind{1, 0}, BeadKind{0, 1}})
        params.prior[PriorIndex(k)] =
            std::min(params.prior[PriorIndex(k)], defaults[PriorIndex(k)]);
}

ModelParams FirstParams(const AlignItems& items, const AlignOptions& opt) {
    ModelParams params = FirstGuess(items.a, items.b, opt.lexicalWeight);
    params.loneMarker = kLoneMarkerCost;
    // A moved sentence break needs words that cross, in UTF-8 text; code page 932 text keeps
    // the model it always had.
    params.crossingNeedsWords = opt.encoding == InternalEncoding::Utf8;
    return params;
}

} // namespace

AlignPasses::AlignPasses(const AlignItems& items, const AlignOptions& opt)
    : items_(items), opt_(opt), model_(items, FirstParams(items, opt)) {
    ModelParams params = model_.Params();
    params.chance = model_.ChanceSimilarity();
    model_.SetParams(params);
    search_.kinds = opt_.kinds;
    search_.halfWidth = opt_.bandHalfWidth;
}

void AlignPasses::StartPass(int pass) {
    pass_ = pass;
    search_.posteriors = LastPass();
    // Later passes search a narrower band around the path before.
    if (pass > 0) search_.halfWidth = std::max<std::size_t>(8, opt_.bandHalfWidth / 4);
}

std::vector<PathBead> AlignPasses::Search(std::size_t a0, std::size_t n, std::size_t b0,
                                          std::size_t m, const std::vector<PathBead>* guide,
                                          const std::function<bool(double)>& progress) {
    std::vector<PathBead> beads;
    if (n == 0 || m == 0) {
        for (std::uint32_t i = 0; i < n; ++i) beads.push_back({i, 0, {1, 0}, 0, 1});
        for (std::uint32_t j = 0; j < m; ++j) beads.push_back({0, j, {0, 1}, 0, 1});
        return beads;
    }
    model_.SetOrigin(a0, b0);
    search_.guide = pass_ > 0 ? guide : nullptr;
    search_.guideSlack = nullptr;
    AnchorGuide anchors;
    if (pass_ == 0 && opt_.anchors && n >= kAnchorFromItems && m >= kAnchorFromItems) {
        const std::size_t wide = std::max(opt_.bandHalfWidth, kAnchorHalfWidth);
        anchors = FindAnchorGuide(items_, a0, n, b0, m,
                                  static_cast<std::uint32_t>(wide - kAnchorHalfWidth));
    }
    if (!anchors.path.empty()) {
        search_.guide = &anchors.path;
        search_.guideSlack = &anchors.slack;
        search_.halfWidth = kAnchorHalfWidth;
    } else if (pass_ == 0) {
        search_.halfWidth = opt_.bandHalfWidth;
    }
    beads = BestPath(model_, n, m, search_, progress);
    search_.guide = nullptr;
    search_.guideSlack = nullptr;
    return beads;
}

void AlignPasses::Refit(const std::vector<PathBead>& all) {
    model_.SetOrigin(0, 0);
    ModelParams refit = qm::Refit(model_.Params(), items_.a, items_.b, all, opt_.kinds);
    // Sentence ends are counted in UTF-8 text only.
    if (opt_.encoding == InternalEncoding::Utf8) {
        refit.endWeight = FitEndWeight(items_.a, items_.b, all);
        KeepDeletionsLikely(refit);
    }
    model_.SetParams(refit);
    refit.chance = model_.ChanceSimilarity();
    model_.SetParams(refit);
}

} // namespace qm
