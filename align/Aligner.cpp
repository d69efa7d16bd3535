// Aligner: paragraphs first when their markers disagree, then sentences, then the result rows.
#include "align/Aligner.h"

#include "align/AlignModel.h"
#include "synth/PairCollection.h"
#include "textio/CodePage932.h"

#include <algorithm>
#include <stdexcept>

namespace qm {
namespace {

// The non-empty lines of one side, and where its paragraphs start.
struct Side {
    std::vector<std::string_view> text;
    std::vector<bool> marker;
    std::vector<std::size_t> cuts; // paragraph k holds items cuts[k] .. cuts[k + 1] - 1

    explicit Side(const LineList& lines) {
        cuts.push_back(0);
        for (const std::string_view line : lines) {
            if (line.empty()) continue;
            const bool m = IsMarkerLine(line);
            if (m && !text.empty()) cuts.push_back(text.size());
            text.push_back(line);
            marker.push_back(m);
        }
        if (cuts.back() != text.size() || cuts.size() == 1) cuts.push_back(text.size());
        // A text that opens with a marker has an empty paragraph before it.
        if (!text.empty() && marker[0]) cuts.insert(cuts.begin(), 0);
    }
    std::size_t Paragraphs() const noexcept { return cuts.size() - 1; }
};

// Items a0 .. a1 - 1 of A face b0 .. b1 - 1 of B; when markers is true both ranges open with
// a marker and those two share a row.
struct Group {
    std::size_t a0, a1, b0, b1;
    bool markers;
    double confidence;
};

// Pairs the paragraphs: one for one when both sides have as many, else by a search over
// whole paragraphs, the text before the first marker always facing its counterpart.  When
// one side has no marker or more than twice as many, the whole texts form one group.
std::vector<Group> PairParagraphs(const Side& a, const Side& b, const AlignItems& items,
                                  const ModelParams& sentenceParams, const AlignOptions& opt,
                                  const std::function<bool(double)>& progress) {
    std::vector<Group> groups;
    const std::size_t pa = a.Paragraphs() - 1, pb = b.Paragraphs() - 1;
    if (pa != pb && (std::min(pa, pb) == 0 || std::max(pa, pb) > 2 * std::min(pa, pb))) {
        // Paragraphs too unlike to pair: one search over everything, each marker alone.
        groups.push_back({0, a.text.size(), 0, b.text.size(), false, 1.0});
        return groups;
    }
    groups.push_back({a.cuts[0], a.cuts[1], b.cuts[0], b.cuts[1], false, 1.0});
    if (pa == pb) {
        for (std::size_t k = 1; k <= pa; ++k)
            groups.push_back({a.cuts[k], a.cuts[k + 1], b.cuts[k], b.cuts[k + 1], true, 1.0});
        return groups;
    }
    const std::vector<std::size_t> cutsA(a.cuts.begin() + 1, a.cuts.end());
    const std::vector<std::size_t> cutsB(b.cuts.begin() + 1, b.cuts.end());
    const std::vector<AlignItem> paraA = MergeItems(items.a, cutsA);
    const std::vector<AlignItem> paraB = MergeItems(items.b, cutsB);
    ModelParams p = sentenceParams;
    p.prior = DefaultPriors();
    AlignModel model(items, paraA, paraB, p);
    p.chance = model.ChanceSimilarity();
    model.SetParams(p);
    SearchOptions search;
    search.kinds = opt.kinds;
    search.halfWidth = opt.bandHalfWidth;
    const auto beads = BestPath(model, pa, pb, search, progress);
    for (const PathBead& bead : beads) {
        groups.push_back({cutsA[bead.a], cutsA[bead.a + bead.kind.a], cutsB[bead.b],
                          cutsB[bead.b + bead.kind.b], bead.kind.a > 0 && bead.kind.b > 0,
                          bead.posterior});
    }
    return groups;
}

std::string JoinItems(const Side& side, std::size_t from, std::size_t count) {
    std::string out;
    for (std::size_t i = from; i < from + count; ++i)
        out = i == from ? std::string(side.text[i]) : JoinSentences(out, side.text[i]);
    return out;
}

} // namespace

std::string JoinSentences(std::string_view left, std::string_view right) {
    if (left.empty()) return std::string(right);
    if (right.empty()) return std::string(left);
    // Walk left from its start: a trail byte can look like a lead byte, so only the walk
    // knows where its last character begins.
    bool lastWide = false;
    for (std::size_t p = 0; p < left.size();) {
        lastWide = IsCp932LeadByte(static_cast<unsigned char>(left[p])) && p + 1 < left.size();
        p += lastWide ? 2 : 1;
    }
    const bool firstWide =
        IsCp932LeadByte(static_cast<unsigned char>(right[0])) && right.size() > 1;
    std::string out;
    out.reserve(left.size() + right.size() + 1);
    out.append(left);
    if (!(lastWide && firstWide)) out += ' ';
    out.append(right);
    return out;
}

AlignResult ProposeAlignment(const LineList& a, const LineList& b, const AlignDictionary* dict,
                             const AlignOptions& opt, const std::function<bool(double)>& progress) {
    if (opt.passes < 1) throw std::invalid_argument("The aligner needs at least one pass");
    if (!(opt.lexicalWeight >= 0)) throw std::invalid_argument("The lexical weight must be >= 0");
    AlignOptions o = opt;
    for (const BeadKind k : {BeadKind{1, 0}, BeadKind{0, 1}})
        if (std::find(o.kinds.begin(), o.kinds.end(), k) == o.kinds.end()) o.kinds.push_back(k);

    const Side sa(a), sb(b);
    const AlignItems items = ReadItems(sa.text, sa.marker, sb.text, sb.marker, dict);
    ModelParams params = FirstGuess(items.a, items.b, o.lexicalWeight);
    AlignModel model(items, items.a, items.b, params);
    params.chance = model.ChanceSimilarity();
    model.SetParams(params);

    // Progress: the paragraph search counts as one pass over the text, each sentence pass as
    // one more.
    const double work = static_cast<double>(o.passes + 1) *
                        static_cast<double>(sa.text.size() + sb.text.size() + 1);
    double done = 0, reported = 0;
    const auto scaled = [&](double share) {
        return [&progress, &done, share, work](double f) {
            return !progress || progress(std::min(1.0, (done + f * share) / work));
        };
    };
    const double whole = static_cast<double>(sa.text.size() + sb.text.size() + 1);
    const std::vector<Group> groups = PairParagraphs(
        sa, sb, items, params, o, progress ? scaled(whole) : std::function<bool(double)>{});
    done += whole;

    SearchOptions search;
    search.kinds = o.kinds;
    search.halfWidth = o.bandHalfWidth;
    AlignResult result;
    // Each group's path from the previous pass: later passes search a narrower band around it.
    std::vector<std::vector<PathBead>> previous(groups.size());
    for (int pass = 0; pass < o.passes; ++pass) {
        const bool last = pass + 1 == o.passes;
        search.posteriors = last;
        if (pass > 0) search.halfWidth = std::max<std::size_t>(8, o.bandHalfWidth / 4);
        std::vector<PathBead> all;
        for (std::size_t gi = 0; gi < groups.size(); ++gi) {
            const Group& g = groups[gi];
            const std::size_t a0 = g.a0 + (g.markers ? 1 : 0), b0 = g.b0 + (g.markers ? 1 : 0);
            if (last && g.markers) {
                result.a.AddLine(sa.text[g.a0]);
                result.b.AddLine(sb.text[g.b0]);
                result.confidence.push_back(g.confidence);
            }
            const std::size_t n = g.a1 - a0, m = g.b1 - b0;
            const double share = static_cast<double>(n + m);
            std::vector<PathBead> beads;
            if (n == 0 || m == 0) {
                for (std::size_t i = 0; i < n; ++i) beads.push_back({i, 0, {1, 0}, 0, 1});
                for (std::size_t j = 0; j < m; ++j) beads.push_back({0, j, {0, 1}, 0, 1});
            } else {
                model.SetOrigin(a0, b0);
                search.guide = pass > 0 ? &previous[gi] : nullptr;
                beads = BestPath(model, n, m, search,
                                 progress ? scaled(share) : std::function<bool(double)>{});
                if (!last) previous[gi] = beads;
            }
            for (PathBead& bead : beads) {
                bead.a += a0;
                bead.b += b0;
                if (last) {
                    result.a.AddLine(JoinItems(sa, bead.a, bead.kind.a));
                    result.b.AddLine(JoinItems(sb, bead.b, bead.kind.b));
                    result.confidence.push_back(bead.posterior * g.confidence);
                } else {
                    all.push_back(bead);
                }
            }
            done += share;
            // Many small paragraphs: report every 0.2 % rather than after each one.
            if (progress && done / work >= reported + 0.002) {
                reported = done / work;
                if (!progress(std::min(1.0, reported))) throw AlignCancelled();
            }
        }
        if (!last) {
            model.SetOrigin(0, 0);
            ModelParams refit = Refit(model.Params(), items.a, items.b, all, o.kinds);
            model.SetParams(refit);
            refit.chance = model.ChanceSimilarity();
            model.SetParams(refit);
        }
    }
    if (progress && !progress(1.0)) throw AlignCancelled();
    return result;
}

} // namespace qm
