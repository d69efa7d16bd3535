// AlignModel: the cost of a bead from sentence lengths, shared tokens and dictionary matches.
#pragma once

#include "align/BeadSearch.h"
#include "align/FeatureLists.h"
#include "textio/CharRule.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qm {

class AlignDictionary;

// One unit to align: a sentence or a paragraph marker.  Its features are in its side's
// FeatureLists.
struct AlignItem {
    double length = 0; // characters
    double ends = 0;   // sentence and clause ends (SentenceScan::ends)
    bool marker = false;
    // How many items from this one on a bead may join (1 to 3): fewer where their joined text
    // would read as a paragraph marker line.
    std::uint8_t joinable = 3;
};

struct AlignItems {
    std::vector<AlignItem> a, b;
    FeatureLists featuresA, featuresB;
    // Evidence weight of each feature id: the log of how rare it is over both texts; zero for
    // a feature that only one side has, since it can never be shared.
    std::vector<double> weight;
};

// Reads the sentences of both sides (in encoding) into items.  Features are numbers, words,
// format strings and lasting punctuation, and in UTF-8 the words' CognatePrefix (and, when a
// side has at least 5 % Hangul syllables, the ConsonantSkeleton of Latin words and of Hangul
// runs on both sides); with an EDICT
// dictionary, the side that is mostly double-byte text also gets the English stems of the
// headwords it holds, with a dictd one the side with fewer English function words gets the
// stems of the English headwords that translate its words; the other side gets the stems of
// its own words.  In UTF-8, when one side is narrow text and the other mixes in wide
// characters, a wide character counts as many characters as makes the sides' totals agree
// (between 1 and 8).  Marker lines (markerA / markerB true) become marker items.
AlignItems ReadItems(const std::vector<std::string_view>& a, const std::vector<bool>& markerA,
                     const std::vector<std::string_view>& b, const std::vector<bool>& markerB,
                     const AlignDictionary* dict, InternalEncoding encoding = kInternalEncoding);

// The model's parameters.  Costs are negative log scores:
//   prior(kind) + length(la, lb) - lexicalWeight * (similarity - chance)   (both sides taken)
//   prior(kind) + length(la, lb)                  (both sides taken, neither has a feature)
//   prior(kind)                                   (one side empty: no length to compare)
//   0                                             (a marker facing a marker, 1-1)
//   loneMarker                                    (a marker alone, 1-0 or 0-1)
//   +infinity                                     (any other bead holding a marker, or
//                                                  joining more items than AlignItem::joinable)
// length is the Gale-Church cost -log 2(1 - Phi(|z|)), z = (c la - lb) / sqrt(s2 (la + lb/c)/2)
// with c = ratio and s2 = spread; similarity is the weighted Dice overlap of the features.
struct ModelParams {
    double ratio = 1;
    double spread = 1;
    double lexicalWeight = 0;
    double chance = 0;
    double loneMarker = 0;
    // Cost of each sentence end that one side of a bead has more than the other; 0 leaves the
    // ends out.  FitEndWeight() fits it to a path.
    double endWeight = 0;
    // When true, a 2-2 bead costs at least the length costs of its straight pairings (two 1-1
    // beads) unless a sentence shares more than chance with the other one's partner.
    bool crossingNeedsWords = false;
    std::array<double, 16> prior{}; // by kind: index PriorIndex(kind)
};

// The place of a bead kind in ModelParams::prior.
constexpr std::size_t PriorIndex(BeadKind k) noexcept {
    return std::size_t{k.a} * 4 + k.b;
}

class AlignModel : public BeadCosts {
public:
    // items must outlive the model.
    AlignModel(const AlignItems& items, const ModelParams& params);

    // Later Cost() calls take i and j from these items on: a search over one paragraph pair.
    void SetOrigin(std::size_t a0, std::size_t b0) noexcept {
        a0_ = a0;
        b0_ = b0;
        band_.reset();
        for (BandRow& row : rows_) row.item = static_cast<std::size_t>(-1);
    }

    void PrepareBand(const SearchBand& band) override;
    double Cost(std::size_t i, std::size_t j, BeadKind k) const override;

    // Weighted Dice overlap of the features of items a[i0, i0 + na) and b[j0, j0 + nb), in
    // [0, 1]; 0 when neither holds a feature.  Absolute item indices.
    double Similarity(std::size_t i0, std::size_t na, std::size_t j0, std::size_t nb) const;

    const ModelParams& Params() const noexcept { return p_; }
    void SetParams(const ModelParams& p) noexcept {
        p_ = p;
        for (BandRow& row : rows_) row.item = static_cast<std::size_t>(-1);
    }

    // The length cost -log 2(1 - Phi(|z|)) for la and lb characters under the current
    // ratio and spread.
    double LengthCost(double la, double lb) const noexcept;

    // The mean similarity of a fixed sample of item pairs: what chance alone scores.
    double ChanceSimilarity() const;

private:
    double Shared(std::size_t i, std::size_t j) const; // absolute indices
    // The shared feature weight of every pairing of a[i0, i0 + na) with b[j0, j0 + nb).
    double SharedSum(std::size_t i0, std::size_t na, std::size_t j0, std::size_t nb) const;
    // Similarity(i, 1, j, 1) > chance, cheaply (absolute indices).
    bool SharesMoreThanChance(std::size_t i, std::size_t j) const;

    const AlignItems& items_;
    ModelParams p_;
    // The items' feature weight totals.
    std::vector<double> totalA_, totalB_;
    std::size_t a0_ = 0, b0_ = 0;
    // What the pairs of one row of the band share and their 1-1 length cost, worked out when a
    // cost first asks for that row: pair (i, j) at the cell (i + 1, j + 1) of the band.  The
    // searches walk the band row by row, so a few rows cover every cost they ask for.
    struct BandRow {
        std::size_t item = static_cast<std::size_t>(-1); // absolute index of the A item
        std::size_t lo = 0;                              // column of shared[0] in the band
        std::vector<float> shared;
        std::vector<double> length; // LengthCost of the pair's lengths
    };
    // Works out the row of item i (absolute index) in its place among rows_.  Precondition:
    // band_ holds row i + 1 - a0_.
    const BandRow& FillRow(std::size_t i) const;
    // Shared(i, j), from the band's rows when the pair lies in the band.
    double SharedAt(std::size_t i, std::size_t j) const;
    // LengthCost of items a[i] and b[j], from the band's rows when the pair lies in the band.
    double LengthAt(std::size_t i, std::size_t j) const;
    // The row of the band that holds pair (i, j), or null when the pair lies outside it.
    const BandRow* RowHolding(std::size_t i, std::size_t j) const;

    std::optional<SearchBand> band_;
    mutable std::array<BandRow, 8> rows_;
    // Side B's items holding each feature, in order: feature f's at
    // holders_[holderStart_[f] .. holderStart_[f + 1]).
    std::vector<std::uint32_t> holderStart_, holders_;
    mutable std::vector<std::uint32_t> holderCursor_; // per feature: where the last look ended
    // The place in holders_ of the first B item >= j that holds feature f (or the end of f's).
    std::uint32_t FirstHolderFrom(std::uint32_t f, std::size_t j) const;
    mutable std::vector<double> rowSums_; // scratch for FillRow
};

// Gale and Church's bead probabilities: 1-1 0.89, 1-0 and 0-1 0.0099 together, 2-1 and 1-2
// 0.089 together, 2-2 0.011; other kinds as rare as 1-0.
std::array<double, 16> DefaultPriors();

// New parameters fitted to a path over the same items: the ratio and spread from its 1-1
// beads (robustly: the spread from the median squared deviation), the priors from how often
// each kind occurs, smoothed towards DefaultPriors().  Unchanged when the path has too few
// 1-1 beads to tell.
ModelParams Refit(const ModelParams& old, const std::vector<AlignItem>& a,
                  const std::vector<AlignItem>& b, const std::vector<PathBead>& beads,
                  const std::vector<BeadKind>& kinds);

// The end weight that a path supports: the log odds that a bead of both sides has as many
// sentence ends on each (smoothed), at least 0.  Zero when the texts have no ends or the
// path has too few beads to tell.
double FitEndWeight(const std::vector<AlignItem>& a, const std::vector<AlignItem>& b,
                    const std::vector<PathBead>& beads);

// First parameters from the texts alone: the ratio of the total lengths, the spread from
// pairing each A item with the B item at the same relative place.
ModelParams FirstGuess(const std::vector<AlignItem>& a, const std::vector<AlignItem>& b,
                       double lexicalWeight);

} // namespace qm
