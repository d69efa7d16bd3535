// AnchorGuide: unique shared tokens as anchors, their heaviest rising chain, a staircase through
// it.
#include "align/AnchorGuide.h"

#include <algorithm>
#include <cmath>

namespace qm {
namespace {

struct Anchor {
    std::size_t i, j; // item indices within the group
    double weight;
};

// A feature's occurrences on one side may pair k-th with k-th when they are at most this many
// and the other side has as many.
constexpr std::size_t kMaxOccurrences = 16;

// The (feature, item) pairs of one side's items [from, from + count), markers left out,
// ordered by feature and then item (a counting sort over the feature ids).
std::vector<std::pair<std::uint32_t, std::uint32_t>>
Occurrences(const std::vector<AlignItem>& side, const FeatureLists& lists, std::size_t from,
            std::size_t count, std::size_t features) {
    std::vector<std::uint32_t> start(features + 1, 0);
    for (std::size_t k = 0; k < count; ++k)
        if (!side[from + k].marker)
            for (const std::uint32_t f : lists[from + k]) ++start[f + 1];
    for (std::size_t f = 0; f < features; ++f) start[f + 1] += start[f];
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out(start.back());
    for (std::size_t k = 0; k < count; ++k)
        if (!side[from + k].marker)
            for (const std::uint32_t f : lists[from + k])
                out[start[f]++] = {f, static_cast<std::uint32_t>(k)};
    return out;
}

// Pairs (i, j) such that some feature occurs as often in items of A as of B, and at most
// kMaxOccurrences times, where i holds its k-th occurrence on A and j its k-th on B; one entry
// per pair with the summed weight of such features.
std::vector<Anchor> Candidates(const AlignItems& items, std::size_t a0, std::size_t n,
                               std::size_t b0, std::size_t m) {
    const auto onA = Occurrences(items.a, items.featuresA, a0, n, items.weight.size());
    const auto onB = Occurrences(items.b, items.featuresB, b0, m, items.weight.size());
    std::vector<Anchor> out;
    for (std::size_t p = 0, q = 0; p < onA.size() && q < onB.size();) {
        const std::uint32_t f = onA[p].first;
        if (onB[q].first < f) {
            ++q;
            continue;
        }
        std::size_t pe = p, qe = q;
        while (pe < onA.size() && onA[pe].first == f) ++pe;
        while (qe < onB.size() && onB[qe].first == f) ++qe;
        if (onB[q].first == f && pe - p == qe - q && pe - p <= kMaxOccurrences)
            for (std::size_t k = 0; k < pe - p; ++k)
                out.push_back({onA[p + k].second, onB[q + k].second, items.weight[f]});
        p = pe;
        if (q < onB.size() && onB[q].first == f) q = qe;
    }
    std::sort(out.begin(), out.end(),
              [](const Anchor& x, const Anchor& y) { return x.i != y.i ? x.i < y.i : x.j < y.j; });
    // One entry per pair.
    std::vector<Anchor> merged;
    for (const Anchor& c : out) {
        if (!merged.empty() && merged.back().i == c.i && merged.back().j == c.j)
            merged.back().weight += c.weight;
        else
            merged.push_back(c);
    }
    return merged;
}

// The chain of greatest total weight rising strictly on both sides, by a Fenwick tree over
// the columns holding the best chain ending at or before each column.
std::vector<Anchor> HeaviestChain(const std::vector<Anchor>& sorted, std::size_t m) {
    std::vector<std::pair<double, std::uint32_t>> tree(m + 2, {0.0, 0xFFFFFFFFu});
    const auto best = [&](std::size_t col) { // best chain ending in a column < col
        std::pair<double, std::uint32_t> r{0.0, 0xFFFFFFFFu};
        for (std::size_t x = col; x > 0; x -= x & (~x + 1)) r = std::max(r, tree[x]);
        return r;
    };
    const auto put = [&](std::size_t col, std::pair<double, std::uint32_t> v) {
        for (std::size_t x = col + 1; x < tree.size(); x += x & (~x + 1))
            tree[x] = std::max(tree[x], v);
    };
    std::vector<double> total(sorted.size());
    std::vector<std::uint32_t> prev(sorted.size());
    // Rows in order; within a row all candidates read the tree before any of them is put, so
    // that no chain takes two anchors of one row.
    for (std::size_t k = 0; k < sorted.size();) {
        std::size_t e = k;
        while (e < sorted.size() && sorted[e].i == sorted[k].i) ++e;
        for (std::size_t x = k; x < e; ++x) {
            const auto [t, p] = best(sorted[x].j);
            total[x] = t + sorted[x].weight;
            prev[x] = p;
        }
        for (std::size_t x = k; x < e; ++x)
            put(sorted[x].j, {total[x], static_cast<std::uint32_t>(x)});
        k = e;
    }
    std::vector<Anchor> chain;
    std::uint32_t at = best(m + 1).second;
    for (; at != 0xFFFFFFFFu; at = prev[at]) chain.push_back(sorted[at]);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

// The anchors of the chain that a neighbour within a few places confirms: the two differ by
// about as many columns as the slope gives for the rows between them.
std::vector<Anchor> Confirmed(const std::vector<Anchor>& chain, double slope) {
    constexpr std::size_t kReach = 3;
    constexpr double kRows = 60;
    std::vector<Anchor> out;
    for (std::size_t k = 0; k < chain.size(); ++k) {
        bool agreed = false;
        for (std::size_t d = 1; d <= kReach && !agreed; ++d) {
            for (const std::size_t o : {k - d, k + d}) {
                if (o >= chain.size()) continue; // k - d wrapped below zero, or past the end
                const double di =
                    std::abs(static_cast<double>(chain[o].i) - static_cast<double>(chain[k].i));
                const double dj =
                    std::abs(static_cast<double>(chain[o].j) - static_cast<double>(chain[k].j));
                if (di <= kRows && std::abs(dj - slope * di) <= 2 + 0.25 * di) agreed = true;
            }
        }
        if (agreed) out.push_back(chain[k]);
    }
    return out;
}

// Appends beads of one or no item a side running straight from (x0, y0) to (x1, y1).
void Staircase(std::size_t x0, std::size_t y0, std::size_t x1, std::size_t y1,
               std::vector<PathBead>& path) {
    const std::size_t dx = x1 - x0, dy = y1 - y0, steps = std::max(dx, dy);
    std::size_t px = x0, py = y0;
    for (std::size_t s = 1; s <= steps; ++s) {
        const std::size_t x = x0 + (dx * s + steps / 2) / steps;
        const std::size_t y = y0 + (dy * s + steps / 2) / steps;
        PathBead bead;
        bead.a = static_cast<std::uint32_t>(px);
        bead.b = static_cast<std::uint32_t>(py);
        bead.kind = {static_cast<std::uint8_t>(x - px), static_cast<std::uint8_t>(y - py)};
        path.push_back(bead);
        px = x;
        py = y;
    }
}

} // namespace

AnchorGuide FindAnchorGuide(const AlignItems& items, std::size_t a0, std::size_t n, std::size_t b0,
                            std::size_t m, std::uint32_t maxSlack) {
    AnchorGuide guide;
    if (n == 0 || m == 0) return guide;
    const std::vector<Anchor> anchors = Confirmed(HeaviestChain(Candidates(items, a0, n, b0, m), m),
                                                  static_cast<double>(m) / static_cast<double>(n));
    if (anchors.size() < 2) return guide;
    // Through each anchor's cell and out at the other corner, as a 1-1 bead.
    std::size_t x = 0, y = 0;
    std::vector<std::size_t> rowsAt; // the rows the anchors start at
    for (const Anchor& an : anchors) {
        Staircase(x, y, an.i, an.j, guide.path);
        guide.path.push_back(
            {static_cast<std::uint32_t>(an.i), static_cast<std::uint32_t>(an.j), {1, 1}, 0, 1});
        rowsAt.push_back(an.i);
        x = an.i + 1;
        y = an.j + 1;
    }
    Staircase(x, y, n, m, guide.path);
    // Each row's distance from the nearest row an anchor or a corner of the table fixes.
    std::vector<std::size_t> dist(n + 1, n + 1);
    dist[0] = dist[n] = 0;
    for (const std::size_t r : rowsAt) dist[r] = dist[r + 1] = 0;
    for (std::size_t r = 1; r <= n; ++r) dist[r] = std::min(dist[r], dist[r - 1] + 1);
    for (std::size_t r = n; r-- > 0;) dist[r] = std::min(dist[r], dist[r + 1] + 1);
    guide.slack.resize(n + 1);
    for (std::size_t r = 0; r <= n; ++r)
        guide.slack[r] = static_cast<std::uint32_t>(std::min<std::size_t>(dist[r] / 4, maxSlack));
    return guide;
}

} // namespace qm
