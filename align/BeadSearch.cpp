// BeadSearch: Viterbi and forward-backward over a band of the alignment table.
#include "align/BeadSearch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace qm {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// The band stops widening at this many cells (nine bytes each with posteriors).
constexpr double kMaxBandCells = 8e6;

// log of the sum of exp(v[k]) for the first count values, without overflow; -infinity when
// there are none.
double LogSumExp(const double* v, std::size_t count) noexcept {
    double top = -kInf;
    for (std::size_t k = 0; k < count; ++k) top = std::max(top, v[k]);
    if (top == -kInf) return top;
    double sum = 0;
    for (std::size_t k = 0; k < count; ++k) sum += std::exp(v[k] - top);
    return top + std::log(sum);
}

// Calls progress every few thousand cells; throws AlignCancelled when it answers false.
class Ticker {
public:
    Ticker(const std::function<bool(double)>& progress, double total)
        : progress_(progress), total_(total > 0 ? total : 1) {}
    void Add(std::size_t cells) {
        done_ += static_cast<double>(cells);
        pending_ += cells;
        if (pending_ < 8192 || !progress_) return;
        pending_ = 0;
        if (!progress_(std::min(1.0, done_ / total_))) throw AlignCancelled();
    }
    // A wider band starts over: what was done so far counts as part of a larger whole.
    void Grow(double more) { total_ += more; }

private:
    const std::function<bool(double)>& progress_;
    double total_;
    double done_ = 0;
    std::size_t pending_ = 0;
};

// Values of the last four rows of the band, each row from its Lo: a bead spans at most three
// rows, so no cell looks further back (or, going backwards, further on).
class RecentRows {
public:
    explicit RecentRows(const SearchBand& band) : band_(band) {}
    // Starts row i with every cell at value; the row four before it is forgotten.
    void Start(std::size_t i, double value) {
        rows_[i % 4].assign(band_.Hi(i) - band_.Lo(i) + 1, value);
    }
    // Precondition: row i is one of the last four started and band.Contains(i, j).
    double& At(std::size_t i, std::size_t j) noexcept { return rows_[i % 4][j - band_.Lo(i)]; }
    using Rows = std::array<std::vector<double>, 4>;
    const Rows& Saved() const noexcept { return rows_; }
    // Takes the rows a Saved() gave, in a band whose rows up to them are the same.
    void Restore(const Rows& rows) { rows_ = rows; }

private:
    const SearchBand& band_;
    Rows rows_;
};

// The Viterbi costs of the four rows up to `row`, so that a search over a band that differs
// from the last one only below them can start again after them.
struct Checkpoint {
    std::size_t row;
    RecentRows::Rows rows;
};
constexpr std::size_t kCheckpointEvery = 256;

// What the forward sweep keeps for every cell: nine bytes with sums, one without, so that a
// wide band over a long text stays small.  The Viterbi costs themselves are kept for the last
// rows only, and the bead costs are worked out again by the backward sweep.
struct Table {
    std::vector<std::uint8_t> back; // kind index of the last bead on the best path
    std::vector<double> forward;    // with sums: log of the summed path scores into the cell
    double bestAtEnd = kInf;        // the Viterbi cost to reach (n, m)
};

// Runs Viterbi (and the forward sums) over the band, from row `from` on.  When from > 0, t and
// checkpoints hold a sweep over a band whose rows before `from` are this band's, and one
// checkpoint is at row from - 1.  Leaves a checkpoint every kCheckpointEvery rows.
void Sweep(BeadCosts& costs, const SearchBand& band, const std::vector<BeadKind>& kinds, bool sums,
           Table& t, Ticker& ticker, std::vector<Checkpoint>& checkpoints, std::size_t from) {
    const std::size_t cells = band.Cells(), nk = kinds.size();
    RecentRows best(band);
    const std::size_t kept = from == 0 ? 0 : band.Index(from, band.Lo(from));
    t.back.resize(kept);
    t.back.resize(cells, 0xFF);
    if (sums) {
        t.forward.resize(kept);
        t.forward.resize(cells, -kInf);
        t.forward[0] = 0;
    }
    while (!checkpoints.empty() && checkpoints.back().row + 1 > from) checkpoints.pop_back();
    if (from > 0) best.Restore(checkpoints.back().rows);
    double terms[16];
    for (std::size_t i = from; i < band.Rows(); ++i) {
        best.Start(i, kInf);
        if (i == 0) best.At(0, 0) = 0;
        for (std::size_t j = band.Lo(i); j <= band.Hi(i); ++j) {
            const std::size_t here = band.Index(i, j);
            double bestHere = best.At(i, j);
            std::uint8_t back = t.back[here];
            std::size_t count = 0;
            if (sums && here == 0) terms[count++] = 0;
            for (std::size_t k = 0; k < nk; ++k) {
                const BeadKind kind = kinds[k];
                if (kind.a > i || kind.b > j || !band.Contains(i - kind.a, j - kind.b)) continue;
                const double bestFrom = best.At(i - kind.a, j - kind.b);
                if (bestFrom == kInf) continue;
                const double c = costs.Cost(i - kind.a, j - kind.b, kind);
                if (c == kInf) continue;
                if (bestFrom + c < bestHere) {
                    bestHere = bestFrom + c;
                    back = static_cast<std::uint8_t>(k);
                }
                if (sums) terms[count++] = t.forward[band.Index(i - kind.a, j - kind.b)] - c;
            }
            best.At(i, j) = bestHere;
            t.back[here] = back;
            if (sums) t.forward[here] = LogSumExp(terms, count);
        }
        ticker.Add(band.Hi(i) - band.Lo(i) + 1);
        if ((i + 1) % kCheckpointEvery == 0) checkpoints.push_back({i, best.Saved()});
    }
    const std::size_t n = band.Rows() - 1;
    t.bestAtEnd = best.At(n, band.Hi(n));
}

// The log of the summed path scores from the end cell of each bead of path to the end of the
// table.  Each bead cost is worked out again and rounded to single precision (the precision
// the confidences were tuned with; the forward sweep uses the full cost, so the two sums can
// differ in the last digits); a bead whose cost is +infinity, or that leaves a cell no path
// reaches (whose forward sum is -infinity), adds nothing.
std::vector<double> BackwardAtPath(BeadCosts& costs, const SearchBand& band,
                                   const std::vector<BeadKind>& kinds, const Table& t,
                                   const std::vector<PathBead>& path, Ticker& ticker) {
    const std::size_t n = band.Rows() - 1;
    const std::size_t m = band.Hi(n);
    const std::size_t nk = kinds.size();
    // The end cells of the beads, met in falling index order by the sweep below.
    std::vector<std::pair<std::size_t, std::size_t>> ends; // cell index, bead
    for (std::size_t b = 0; b < path.size(); ++b)
        ends.emplace_back(band.Index(path[b].a + path[b].kind.a, path[b].b + path[b].kind.b), b);
    std::sort(ends.rbegin(), ends.rend());
    auto nextEnd = ends.begin();
    std::vector<double> atPath(path.size(), -kInf);
    RecentRows back(band);
    double terms[16];
    for (std::size_t i = band.Rows(); i-- > 0;) {
        back.Start(i, -kInf);
        for (std::size_t j = band.Hi(i) + 1; j-- > band.Lo(i);) {
            const bool reached = t.forward[band.Index(i, j)] != -kInf;
            std::size_t count = 0;
            if (i == n && j == m) terms[count++] = 0;
            for (std::size_t k = 0; k < nk; ++k) {
                const BeadKind kind = kinds[k];
                if (i + kind.a > n || j + kind.b > m || !band.Contains(i + kind.a, j + kind.b))
                    continue;
                const double backTo = back.At(i + kind.a, j + kind.b);
                if (backTo == -kInf || !reached) continue;
                const double c = costs.Cost(i, j, kind);
                if (c == kInf) continue;
                const double kept = static_cast<float>(c);
                if (kept == kInf) continue;
                terms[count++] = backTo - kept;
            }
            const double value = LogSumExp(terms, count);
            back.At(i, j) = value;
            for (const std::size_t here = band.Index(i, j);
                 nextEnd != ends.end() && nextEnd->first == here; ++nextEnd)
                atPath[nextEnd->second] = value;
        }
        ticker.Add(band.Hi(i) - band.Lo(i) + 1);
    }
    return atPath;
}

// slack with the reach (halfWidth + slack) doubled in every row within four reaches of a row
// of rows.
std::vector<std::uint32_t> WidenAround(const std::vector<std::uint32_t>& slack,
                                       const std::vector<std::size_t>& rows,
                                       std::size_t halfWidth) {
    const std::size_t n = slack.size();
    std::vector<int> starts(n + 1, 0); // +1 where a widened stretch opens, -1 past its end
    for (const std::size_t r : rows) {
        const std::size_t reach = 4 * (halfWidth + slack[r]);
        ++starts[r > reach ? r - reach : 0];
        --starts[std::min(n, r + reach + 1)];
    }
    std::vector<std::uint32_t> out = slack;
    int open = 0;
    for (std::size_t r = 0; r < n; ++r) {
        open += starts[r];
        if (open > 0) out[r] = static_cast<std::uint32_t>(2 * slack[r] + halfWidth);
    }
    return out;
}

} // namespace

SearchBand::SearchBand(std::size_t n, std::size_t m, std::size_t halfWidth,
                       const std::vector<std::uint32_t>* slack) {
    if (slack && slack->size() != n + 1)
        throw std::invalid_argument("The band's slack needs one value per row");
    // A slope steeper than the band would leave rows that cannot reach each other.
    const std::size_t slope = n == 0 || m == 0 ? 0 : std::max(m / n, n / m) + 2;
    halfWidth_ = std::max({halfWidth, slope, std::size_t{2}});
    lo_.resize(n + 1);
    hi_.resize(n + 1);
    start_.resize(n + 2);
    start_[0] = 0;
    for (std::size_t i = 0; i <= n; ++i) {
        // The diagonal's column at row i, in exact integer arithmetic.
        const std::size_t centre =
            n == 0 ? 0 : static_cast<std::size_t>(static_cast<unsigned __int128>(i) * m / n);
        const std::size_t reach = halfWidth_ + (slack ? (*slack)[i] : 0);
        lo_[i] = n == 0 ? 0 : centre > reach ? centre - reach : 0;
        hi_[i] = n == 0 ? m : std::min(m, centre + reach);
        if (i == n) hi_[i] = m;
        if (lo_[i] > 0 || hi_[i] < m) full_ = false;
        start_[i + 1] = start_[i] + (hi_[i] - lo_[i] + 1);
    }
}

SearchBand::SearchBand(std::size_t n, std::size_t m, const std::vector<PathBead>& guide,
                       std::size_t halfWidth, const std::vector<std::uint32_t>* slack)
    : halfWidth_(std::max<std::size_t>(halfWidth, 3)) {
    if (slack && slack->size() != n + 1)
        throw std::invalid_argument("The band's slack needs one value per row");
    lo_.assign(n + 1, m);
    hi_.assign(n + 1, 0);
    std::size_t i = 0, j = 0;
    for (const PathBead& b : guide) {
        if (b.a != i || b.b != j || i + b.kind.a > n || j + b.kind.b > m)
            throw std::invalid_argument("The guide is no path through the table");
        // Every row the bead spans holds the columns it spans.
        for (std::size_t r = i; r <= i + b.kind.a; ++r) {
            lo_[r] = std::min(lo_[r], j);
            hi_[r] = std::max(hi_[r], j + b.kind.b);
        }
        i += b.kind.a;
        j += b.kind.b;
    }
    if (i != n || j != m) throw std::invalid_argument("The guide does not end at (n, m)");
    if (guide.empty()) { // n == m == 0
        lo_[0] = hi_[0] = 0;
    }
    start_.resize(n + 2);
    start_[0] = 0;
    full_ = true;
    for (std::size_t r = 0; r <= n; ++r) {
        const std::size_t reach = halfWidth_ + (slack ? (*slack)[r] : 0);
        lo_[r] = lo_[r] > reach ? lo_[r] - reach : 0;
        hi_[r] = std::min(m, hi_[r] + reach);
        if (lo_[r] > 0 || hi_[r] < m) full_ = false;
        start_[r + 1] = start_[r] + (hi_[r] - lo_[r] + 1);
    }
}

std::vector<PathBead> BestPath(BeadCosts& costs, std::size_t n, std::size_t m,
                               const SearchOptions& opt,
                               const std::function<bool(double)>& progress) {
    const auto has = [&](BeadKind k) { return std::count(opt.kinds.begin(), opt.kinds.end(), k); };
    if (has({1, 0}) != 1 || has({0, 1}) != 1)
        throw std::invalid_argument("The bead kinds must include 1-0 and 0-1 once each");
    for (const BeadKind k : opt.kinds)
        if (has(k) != 1 || (k.a == 0 && k.b == 0) || k.a > 3 || k.b > 3)
            throw std::invalid_argument(
                "The bead kinds must be distinct, non-empty and at most 3-3");

    const std::size_t halfWidth = std::max<std::size_t>(opt.halfWidth, 4);
    if (opt.guideSlack && opt.guideSlack->size() != n + 1)
        throw std::invalid_argument("The band's slack needs one value per row");
    // Extra columns either side, per row: the guide's, then more where the path met an edge.
    std::vector<std::uint32_t> slack =
        opt.guideSlack ? *opt.guideSlack : std::vector<std::uint32_t>(n + 1, 0);
    const double rough = static_cast<double>(n + 1) * static_cast<double>(2 * halfWidth + 1);
    Ticker ticker(progress, rough * (opt.posteriors ? 2.0 : 1.0));
    Table t;
    std::vector<Checkpoint> checkpoints;
    std::size_t from = 0; // the first row the next sweep works out
    for (;;) {
        const SearchBand band = opt.guide ? SearchBand(n, m, *opt.guide, halfWidth, &slack)
                                          : SearchBand(n, m, halfWidth, &slack);
        costs.PrepareBand(band);
        Sweep(costs, band, opt.kinds, opt.posteriors, t, ticker, checkpoints, from);

        if (t.bestAtEnd == kInf)
            throw std::runtime_error("The bead costs leave no path through the alignment table");
        std::vector<PathBead> path;
        std::vector<std::size_t> nearEdge; // rows where the path comes close to an edge
        for (std::size_t i = n, j = m; i > 0 || j > 0;) {
            const std::size_t margin = std::max<std::size_t>(2, (band.HalfWidth() + slack[i]) / 4);
            if ((band.Lo(i) > 0 && j < band.Lo(i) + margin) ||
                (band.Hi(i) < m && j + margin > band.Hi(i)))
                nearEdge.push_back(i);
            const std::size_t here = band.Index(i, j);
            const BeadKind kind = opt.kinds[t.back[here]];
            PathBead bead;
            bead.a = i - kind.a;
            bead.b = j - kind.b;
            bead.kind = kind;
            bead.cost = costs.Cost(bead.a, bead.b, kind);
            path.push_back(bead);
            i = bead.a;
            j = bead.b;
        }
        if (!nearEdge.empty() && !band.Full()) {
            // Twice the reach in the rows around each place the path met an edge, and
            // search again; the rest of the band stays as narrow as it was.
            std::vector<std::uint32_t> wider = WidenAround(slack, nearEdge, band.HalfWidth());
            const SearchBand next = opt.guide ? SearchBand(n, m, *opt.guide, halfWidth, &wider)
                                              : SearchBand(n, m, halfWidth, &wider);
            if (static_cast<double>(next.Cells()) <= kMaxBandCells && next.Cells() > band.Cells()) {
                // The rows above the first that widens keep what the last sweep found.
                std::size_t same = 0;
                while (same <= n && band.Lo(same) == next.Lo(same) &&
                       band.Hi(same) == next.Hi(same))
                    ++same;
                from = same / kCheckpointEvery * kCheckpointEvery;
                slack = std::move(wider);
                ticker.Grow(static_cast<double>(next.Cells() - next.Index(from, next.Lo(from))) *
                            (opt.posteriors ? 2.0 : 1.0));
                continue;
            }
        }
        std::reverse(path.begin(), path.end());
        if (opt.posteriors) {
            const std::vector<double> back =
                BackwardAtPath(costs, band, opt.kinds, t, path, ticker);
            const double z = t.forward[band.Index(n, m)];
            for (std::size_t b = 0; b < path.size(); ++b) {
                PathBead& bead = path[b];
                const double logp = t.forward[band.Index(bead.a, bead.b)] - bead.cost + back[b] - z;
                bead.posterior = std::clamp(std::exp(logp), 0.0, 1.0);
            }
        }
        if (progress && !progress(1.0)) throw AlignCancelled();
        return path;
    }
}

} // namespace qm
