// BeadSearch: Viterbi and forward-backward over a band of the alignment table.
#include "align/BeadSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qm {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// The band stops widening at this many cells (some 45 bytes each with posteriors).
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

struct Table {
    std::vector<double> best;       // Viterbi cost to reach the cell
    std::vector<std::uint8_t> back; // kind index of the last bead on the best path
    std::vector<double> forward;    // log of the summed path scores into the cell
    std::vector<float> cost;        // with sums: the cost of the bead of kind k into the cell
};

// Runs Viterbi (and the forward sums) over the band.
void Sweep(BeadCosts& costs, const SearchBand& band, const std::vector<BeadKind>& kinds, bool sums,
           Table& t, Ticker& ticker) {
    const std::size_t cells = band.Cells(), nk = kinds.size();
    t.best.assign(cells, kInf);
    t.back.assign(cells, 0xFF);
    if (sums) {
        t.forward.assign(cells, -kInf);
        t.cost.assign(cells * nk, std::numeric_limits<float>::infinity());
    }
    t.best[0] = 0;
    if (sums) t.forward[0] = 0;
    double terms[16];
    for (std::size_t i = 0; i < band.Rows(); ++i) {
        for (std::size_t j = band.Lo(i); j <= band.Hi(i); ++j) {
            const std::size_t here = band.Index(i, j);
            double best = t.best[here];
            std::uint8_t back = t.back[here];
            std::size_t count = 0;
            if (sums && here == 0) terms[count++] = 0;
            for (std::size_t k = 0; k < nk; ++k) {
                const BeadKind kind = kinds[k];
                if (kind.a > i || kind.b > j || !band.Contains(i - kind.a, j - kind.b)) continue;
                const std::size_t from = band.Index(i - kind.a, j - kind.b);
                if (t.best[from] == kInf) continue;
                const double c = costs.Cost(i - kind.a, j - kind.b, kind);
                if (c == kInf) continue;
                if (t.best[from] + c < best) {
                    best = t.best[from] + c;
                    back = static_cast<std::uint8_t>(k);
                }
                if (sums) {
                    t.cost[here * nk + k] = static_cast<float>(c);
                    terms[count++] = t.forward[from] - c;
                }
            }
            t.best[here] = best;
            t.back[here] = back;
            if (sums) t.forward[here] = LogSumExp(terms, count);
        }
        ticker.Add(band.Hi(i) - band.Lo(i) + 1);
    }
}

// The log of the summed path scores from each cell to the end, from the costs the forward
// sweep kept.
std::vector<double> Backward(const SearchBand& band, const std::vector<BeadKind>& kinds,
                             const Table& t, Ticker& ticker) {
    std::vector<double> back(band.Cells(), -kInf);
    const std::size_t n = band.Rows() - 1;
    const std::size_t m = band.Hi(n);
    const std::size_t nk = kinds.size();
    double terms[16];
    for (std::size_t i = band.Rows(); i-- > 0;) {
        for (std::size_t j = band.Hi(i) + 1; j-- > band.Lo(i);) {
            std::size_t count = 0;
            if (i == n && j == m) terms[count++] = 0;
            for (std::size_t k = 0; k < nk; ++k) {
                const BeadKind kind = kinds[k];
                if (i + kind.a > n || j + kind.b > m || !band.Contains(i + kind.a, j + kind.b))
                    continue;
                const std::size_t to = band.Index(i + kind.a, j + kind.b);
                const double c = t.cost[to * nk + k];
                if (back[to] == -kInf || c == kInf) continue;
                terms[count++] = back[to] - c;
            }
            back[band.Index(i, j)] = LogSumExp(terms, count);
        }
        ticker.Add(band.Hi(i) - band.Lo(i) + 1);
    }
    return back;
}

} // namespace

SearchBand::SearchBand(std::size_t n, std::size_t m, std::size_t halfWidth) {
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
        lo_[i] = n == 0 ? 0 : centre > halfWidth_ ? centre - halfWidth_ : 0;
        hi_[i] = n == 0 ? m : std::min(m, centre + halfWidth_);
        if (i == n) hi_[i] = m;
        if (lo_[i] > 0 || hi_[i] < m) full_ = false;
        start_[i + 1] = start_[i] + (hi_[i] - lo_[i] + 1);
    }
}

SearchBand::SearchBand(std::size_t n, std::size_t m, const std::vector<PathBead>& guide,
                       std::size_t halfWidth)
    : halfWidth_(std::max<std::size_t>(halfWidth, 3)) {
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
        lo_[r] = lo_[r] > halfWidth_ ? lo_[r] - halfWidth_ : 0;
        hi_[r] = std::min(m, hi_[r] + halfWidth_);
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

    std::size_t halfWidth = std::max<std::size_t>(opt.halfWidth, 4);
    const double rough = static_cast<double>(n + 1) * static_cast<double>(2 * halfWidth + 1);
    Ticker ticker(progress, rough * (opt.posteriors ? 2.0 : 1.0));
    for (;;) {
        const SearchBand band =
            opt.guide ? SearchBand(n, m, *opt.guide, halfWidth) : SearchBand(n, m, halfWidth);
        costs.PrepareBand(band);
        Table t;
        Sweep(costs, band, opt.kinds, opt.posteriors, t, ticker);

        if (t.best[band.Index(n, m)] == kInf)
            throw std::runtime_error("The bead costs leave no path through the alignment table");
        std::vector<PathBead> path;
        bool nearEdge = false;
        const std::size_t margin = std::max<std::size_t>(2, band.HalfWidth() / 4);
        for (std::size_t i = n, j = m; i > 0 || j > 0;) {
            if ((band.Lo(i) > 0 && j < band.Lo(i) + margin) ||
                (band.Hi(i) < m && j + margin > band.Hi(i)))
                nearEdge = true;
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
        const double wider = static_cast<double>(n + 1) * static_cast<double>(4 * halfWidth + 1);
        if (nearEdge && !band.Full() && wider <= kMaxBandCells) {
            halfWidth *= 2;
            ticker.Grow(wider * (opt.posteriors ? 2.0 : 1.0));
            continue;
        }
        std::reverse(path.begin(), path.end());
        if (opt.posteriors) {
            const std::vector<double> back = Backward(band, opt.kinds, t, ticker);
            const double z = t.forward[band.Index(n, m)];
            for (PathBead& bead : path) {
                const double logp = t.forward[band.Index(bead.a, bead.b)] - bead.cost +
                                    back[band.Index(bead.a + bead.kind.a, bead.b + bead.kind.b)] -
                                    z;
                bead.posterior = std::clamp(std::exp(logp), 0.0, 1.0);
            }
        }
        if (progress && !progress(1.0)) throw AlignCancelled();
        return path;
    }
}

} // namespace qm
