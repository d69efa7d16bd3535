// BeadSearch: Viterbi and forward-backward over a band of the alignment table.
#include "align/BeadSearch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace qm {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// The band stops widening at this many cells (nine bytes each with posteriors).
constexpr double kMaxBandCells = 8e6;
// ... and this many more per row, so that a long text can widen its band where it needs to.
constexpr double kMaxBandCellsPerRow = 48;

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
    RecentRows::Rows rows;    // Viterbi costs
    RecentRows::Rows forward; // forward sums, when the sweep works them out
};
constexpr std::size_t kCheckpointEvery = 256;

// What the forward sweep keeps for every cell: five bytes with sums, one without, so that a
// wide band over a long text stays small.  The Viterbi costs and the exact forward sums are
// kept for the last rows only, and the bead costs are worked out again by the backward sweep.
struct Table {
    std::vector<std::uint8_t> back; // kind index of the last bead on the best path
    // With sums: the log of the summed path scores into each cell, as the difference from
    // its row's base in single precision (-infinity where no path reaches).
    std::vector<float> forward;
    std::vector<double> rowBase;
    double bestAtEnd = kInf; // the Viterbi cost to reach (n, m)
    double sumAtEnd = -kInf; // the forward sum at (n, m), exactly

    double Forward(const SearchBand& band, std::size_t i, std::size_t j) const noexcept {
        return rowBase[i] + forward[band.Index(i, j)];
    }
};

// Stores row i of the forward sums in t: its greatest value as the row's base, each cell as
// its difference from that.
void KeepForwardRow(const SearchBand& band, std::size_t i, RecentRows& forward, Table& t) {
    double base = -kInf;
    for (std::size_t j = band.Lo(i); j <= band.Hi(i); ++j) base = std::max(base, forward.At(i, j));
    if (base == -kInf) base = 0;
    t.rowBase[i] = base;
    for (std::size_t j = band.Lo(i); j <= band.Hi(i); ++j)
        t.forward[band.Index(i, j)] = static_cast<float>(forward.At(i, j) - base);
}

// What a sweep over a widened band may take over from the last sweep: the rows between the
// stretches that widened keep their cells, so once the Viterbi costs (and forward sums) of a
// checkpoint there differ from the last sweep's by one amount across the rows, every row up to
// the next stretch would too, and its back pointers (and forward sums, up to their base) are
// the last sweep's.
struct Reuse {
    std::vector<std::pair<std::size_t, std::size_t>> changed; // first and last row of each stretch
    std::vector<Checkpoint> previous;                         // the last sweep's checkpoints
    double bestAtEnd = kInf, sumAtEnd = -kInf;
};

// The stretches of rows whose columns differ between band and next (as many rows).
std::vector<std::pair<std::size_t, std::size_t>> ChangedRows(const SearchBand& band,
                                                             const SearchBand& next) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (std::size_t r = 0; r < band.Rows(); ++r) {
        if (band.Lo(r) == next.Lo(r) && band.Hi(r) == next.Hi(r)) continue;
        if (!out.empty() && out.back().second + 1 == r)
            out.back().second = r;
        else
            out.emplace_back(r, r);
    }
    return out;
}

// rows with shift added to every value.
RecentRows::Rows Shifted(RecentRows::Rows rows, double shift) {
    for (auto& row : rows)
        for (double& x : row) x += shift;
    return rows;
}

// The amount by which every value of now exceeds the one of then, when it is one amount
// to rounding (1e-12 of the value); nullopt otherwise.  Infinite values must match.
std::optional<double> CommonShift(const RecentRows::Rows& now, const RecentRows::Rows& then) {
    std::optional<double> shift;
    for (std::size_t r = 0; r < now.size(); ++r) {
        if (now[r].size() != then[r].size()) return std::nullopt;
        for (std::size_t c = 0; c < now[r].size(); ++c) {
            const double x = now[r][c], y = then[r][c];
            if (std::isinf(x) || std::isinf(y)) {
                if (x != y) return std::nullopt;
                continue;
            }
            const double d = x - y;
            if (!shift) shift = d;
            if (std::abs(d - *shift) > 1e-12 * (1 + std::abs(x))) return std::nullopt;
        }
    }
    return shift ? shift : 0.0;
}

// Makes room in a table's cells for at least `cells`.  A band may widen several times, and
// moving a table to a bigger block would briefly hold it twice: the room is twice what is
// asked, whose pages take no memory until they are written.
template <class T> void ReserveCells(std::vector<T>& v, std::size_t cells) {
    if (v.capacity() < cells) v.reserve(2 * cells);
}

// Moves the cells of the rows between and after the changed stretches to their places in
// next, a band whose other rows are band's and that holds at least as many cells in each row.
void MoveUnchanged(const SearchBand& band, const SearchBand& next,
                   const std::vector<std::pair<std::size_t, std::size_t>>& changed, Table& t) {
    const auto move = [&](auto& cells, auto fill) {
        ReserveCells(cells, next.Cells());
        cells.resize(next.Cells(), fill);
        // From the last stretch back: each moves right, past none still to be read.
        for (std::size_t k = changed.size(); k-- > 0;) {
            const std::size_t first = changed[k].second + 1;
            if (first >= band.Rows()) continue;
            const std::size_t end =
                k + 1 < changed.size()
                    ? band.Index(changed[k + 1].first, band.Lo(changed[k + 1].first))
                    : band.Cells();
            const std::size_t from = band.Index(first, band.Lo(first));
            const std::size_t to = next.Index(first, next.Lo(first));
            std::copy_backward(cells.begin() + static_cast<std::ptrdiff_t>(from),
                               cells.begin() + static_cast<std::ptrdiff_t>(end),
                               cells.begin() + static_cast<std::ptrdiff_t>(to + end - from));
        }
    };
    move(t.back, std::uint8_t{0xFF});
    if (!t.forward.empty()) move(t.forward, static_cast<float>(-kInf));
}

// Runs Viterbi (and the forward sums) over the band, from row `from` on.  When from > 0, t and
// checkpoints hold a sweep over a band whose rows before `from` are this band's, and one
// checkpoint is at row from - 1; with reuse, t also holds the last sweep's cells outside the
// changed stretches in their places in this band (MoveUnchanged).  Leaves a checkpoint every
// kCheckpointEvery rows.
void Sweep(BeadCosts& costs, const SearchBand& band, const std::vector<BeadKind>& kinds, bool sums,
           Table& t, Ticker& ticker, std::vector<Checkpoint>& checkpoints, std::size_t from,
           const Reuse* reuse) {
    const std::size_t cells = band.Cells(), nk = kinds.size();
    RecentRows best(band), forward(band);
    ReserveCells(t.back, cells);
    t.back.resize(cells, 0xFF);
    if (sums) {
        ReserveCells(t.forward, cells);
        t.forward.resize(cells, static_cast<float>(-kInf));
        t.rowBase.resize(band.Rows(), 0);
    }
    while (!checkpoints.empty() && checkpoints.back().row + 1 > from) checkpoints.pop_back();
    if (from > 0) {
        best.Restore(checkpoints.back().rows);
        if (sums) forward.Restore(checkpoints.back().forward);
    }
    std::size_t reused = 0;  // the next of reuse->previous to compare with
    std::size_t stretch = 0; // the next of reuse->changed that ends after the row
    double terms[16];
    for (std::size_t i = from; i < band.Rows(); ++i) {
        best.Start(i, kInf);
        if (i == 0) best.At(0, 0) = 0;
        if (sums) forward.Start(i, -kInf);
        for (std::size_t j = band.Lo(i); j <= band.Hi(i); ++j) {
            const std::size_t here = band.Index(i, j);
            double bestHere = best.At(i, j);
            std::uint8_t back = 0xFF;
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
                if (sums) terms[count++] = forward.At(i - kind.a, j - kind.b) - c;
            }
            best.At(i, j) = bestHere;
            t.back[here] = back;
            if (sums) forward.At(i, j) = LogSumExp(terms, count);
        }
        if (sums) KeepForwardRow(band, i, forward, t);
        ticker.Add(band.Hi(i) - band.Lo(i) + 1);
        if ((i + 1) % kCheckpointEvery != 0) continue;
        checkpoints.push_back({i, best.Saved(), sums ? forward.Saved() : RecentRows::Rows{}});
        if (!reuse) continue;
        // Rows i - 3 .. i must lie after a changed stretch and before the next.
        while (stretch < reuse->changed.size() && reuse->changed[stretch].second + 3 < i) ++stretch;
        if (stretch < reuse->changed.size() && reuse->changed[stretch].first <= i) continue;
        const std::size_t nextChange =
            stretch < reuse->changed.size() ? reuse->changed[stretch].first : band.Rows();
        while (reused < reuse->previous.size() && reuse->previous[reused].row < i) ++reused;
        if (reused == reuse->previous.size() || reuse->previous[reused].row != i) continue;
        const Checkpoint& then = reuse->previous[reused];
        // Both to rounding: their sums grow with the rows, and the differences between cells
        // that decide the path and the confidences must stay as they are.
        const std::optional<double> shift = CommonShift(best.Saved(), then.rows);
        const std::optional<double> shiftSums =
            sums ? CommonShift(forward.Saved(), then.forward) : std::optional<double>(0.0);
        if (!shift || !shiftSums) continue;
        // The rows up to the last checkpoint before the next change are the last sweep's,
        // their values moved by the shifts.
        std::size_t last = reused;
        while (last + 1 < reuse->previous.size() && reuse->previous[last + 1].row < nextChange)
            ++last;
        const std::size_t resume = reuse->previous[last].row;
        for (std::size_t r = i + 1; sums && r <= resume; ++r) t.rowBase[r] += *shiftSums;
        for (std::size_t k = reused + 1; k <= last; ++k)
            checkpoints.push_back({reuse->previous[k].row, Shifted(reuse->previous[k].rows, *shift),
                                   Shifted(reuse->previous[k].forward, *shiftSums)});
        if (nextChange == band.Rows()) {
            for (std::size_t r = resume + 1; sums && r < band.Rows(); ++r)
                t.rowBase[r] += *shiftSums;
            for (std::size_t k = last + 1; k < reuse->previous.size(); ++k)
                checkpoints.push_back({reuse->previous[k].row,
                                       Shifted(reuse->previous[k].rows, *shift),
                                       Shifted(reuse->previous[k].forward, *shiftSums)});
            t.bestAtEnd = reuse->bestAtEnd + *shift;
            t.sumAtEnd = reuse->sumAtEnd + *shiftSums;
            return;
        }
        if (resume == i) continue;
        best.Restore(checkpoints.back().rows);
        if (sums) forward.Restore(checkpoints.back().forward);
        ticker.Add(band.Index(resume, band.Lo(resume)) - band.Index(i, band.Lo(i)));
        i = resume;
    }
    const std::size_t n = band.Rows() - 1;
    t.bestAtEnd = best.At(n, band.Hi(n));
    if (sums) t.sumAtEnd = forward.At(n, band.Hi(n));
}

// The log of the summed path scores from the end cell of each bead of path to the end of the
// table.  Each bead cost is worked out again and rounded to single precision (the precision
// the confidences were tuned with; the forward sweep uses the full cost, so the two sums can
// differ in the last digits); a bead whose cost is +infinity, or that leaves a cell no path
// reaches (whose forward sum is -infinity), adds nothing.
//
// alone[b], for each 1-0 or 0-1 bead b of path: the probability (z being the log of the sum
// over all paths) that its item has no partner, wherever beside the other side it stands:
// the summed posteriors of the 1-0 beads that take the same A item (or the 0-1 beads that
// take the same B item) in every column (row) of the band.
std::vector<double> BackwardAtPath(BeadCosts& costs, const SearchBand& band,
                                   const std::vector<BeadKind>& kinds, const Table& t,
                                   const std::vector<PathBead>& path, double z,
                                   std::vector<double>& alone, Ticker& ticker) {
    const std::size_t n = band.Rows() - 1;
    const std::size_t m = band.Hi(n);
    const std::size_t nk = kinds.size();
    // The rows of the 1-0 beads and the columns of the 0-1 beads, with their beads.
    std::vector<std::pair<std::size_t, std::size_t>> aloneA, aloneB;
    for (std::size_t b = 0; b < path.size(); ++b) {
        if (path[b].kind == BeadKind{1, 0}) aloneA.emplace_back(path[b].a, b);
        if (path[b].kind == BeadKind{0, 1}) aloneB.emplace_back(path[b].b, b);
    }
    // The end cell of a bead, which the sweep below meets from the last bead back: the path
    // rises through the cells, so its beads' ends fall in index order.
    const auto endOf = [&](std::size_t b) {
        return band.Index(path[b].a + path[b].kind.a, path[b].b + path[b].kind.b);
    };
    std::size_t nextEnd = path.size(); // the bead after the next one to meet
    auto nextAloneA = aloneA.rbegin();
    std::vector<double> atPath(path.size(), -kInf);
    alone.assign(path.size(), 0);
    RecentRows back(band);
    double terms[16];
    const auto share = [&](std::size_t i, std::size_t j, BeadKind kind, double backTo) {
        if (backTo == -kInf || t.forward[band.Index(i, j)] == static_cast<float>(-kInf)) return 0.0;
        const double c = costs.Cost(i, j, kind);
        return c == kInf ? 0.0 : std::exp(t.Forward(band, i, j) - c + backTo - z);
    };
    for (std::size_t i = band.Rows(); i-- > 0;) {
        back.Start(i, -kInf);
        for (std::size_t j = band.Hi(i) + 1; j-- > band.Lo(i);) {
            const bool reached = t.forward[band.Index(i, j)] != static_cast<float>(-kInf);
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
                 nextEnd > 0 && endOf(nextEnd - 1) == here; --nextEnd)
                atPath[nextEnd - 1] = value;
        }
        // A item i alone, in every column that rows i and i + 1 share.
        for (; nextAloneA != aloneA.rend() && nextAloneA->first == i; ++nextAloneA)
            for (std::size_t j = std::max(band.Lo(i), band.Lo(i + 1));
                 j <= std::min(band.Hi(i), band.Hi(i + 1)); ++j)
                alone[nextAloneA->second] += share(i, j, {1, 0}, back.At(i + 1, j));
        // B items alone in this row.
        const auto first = std::lower_bound(aloneB.begin(), aloneB.end(),
                                            std::pair<std::size_t, std::size_t>{band.Lo(i), 0});
        for (auto it = first; it != aloneB.end() && it->first + 1 <= band.Hi(i); ++it)
            alone[it->second] += share(i, it->first, {0, 1}, back.At(i, it->first + 1));
        ticker.Add(band.Hi(i) - band.Lo(i) + 1);
    }
    for (double& p : alone) p = std::min(p, 1.0);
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

void SearchBand::CheckSize(std::size_t n, std::size_t m) {
    if (n >= UINT32_MAX || m >= UINT32_MAX) throw std::length_error("Too many sentences to align");
}

SearchBand::SearchBand(std::size_t n, std::size_t m, std::size_t halfWidth,
                       const std::vector<std::uint32_t>* slack) {
    if (slack && slack->size() != n + 1)
        throw std::invalid_argument("The band's slack needs one value per row");
    CheckSize(n, m);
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
        lo_[i] = static_cast<std::uint32_t>(n == 0 ? 0 : centre > reach ? centre - reach : 0);
        hi_[i] = static_cast<std::uint32_t>(n == 0 ? m : std::min(m, centre + reach));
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
    CheckSize(n, m);
    lo_.assign(n + 1, static_cast<std::uint32_t>(m));
    hi_.assign(n + 1, 0);
    std::size_t i = 0, j = 0;
    for (const PathBead& b : guide) {
        if (b.a != i || b.b != j || i + b.kind.a > n || j + b.kind.b > m)
            throw std::invalid_argument("The guide is no path through the table");
        // Every row the bead spans holds the columns it spans.
        for (std::size_t r = i; r <= i + b.kind.a; ++r) {
            lo_[r] = static_cast<std::uint32_t>(std::min<std::size_t>(lo_[r], j));
            hi_[r] = static_cast<std::uint32_t>(std::max<std::size_t>(hi_[r], j + b.kind.b));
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
        lo_[r] = static_cast<std::uint32_t>(lo_[r] > reach ? lo_[r] - reach : 0);
        hi_[r] = static_cast<std::uint32_t>(std::min<std::size_t>(m, hi_[r] + reach));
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
    // Extra columns either side, per row: the guide's, then more where the path met an edge.
    std::vector<std::uint32_t> slack =
        opt.guideSlack ? *opt.guideSlack : std::vector<std::uint32_t>(n + 1, 0);
    const double rough = static_cast<double>(n + 1) * static_cast<double>(2 * halfWidth + 1);
    Ticker ticker(progress, rough * (opt.posteriors ? 2.0 : 1.0));
    Table t;
    std::vector<Checkpoint> checkpoints;
    std::size_t from = 0; // the first row the next sweep works out
    std::optional<Reuse> reuse;
    for (;;) {
        const SearchBand band = opt.guide ? SearchBand(n, m, *opt.guide, halfWidth, &slack)
                                          : SearchBand(n, m, halfWidth, &slack);
        costs.PrepareBand(band);
        Sweep(costs, band, opt.kinds, opt.posteriors, t, ticker, checkpoints, from,
              reuse ? &*reuse : nullptr);

        if (t.bestAtEnd == kInf)
            throw std::runtime_error("The bead costs leave no path through the alignment table");
        std::vector<PathBead> path;
        // As many beads as there can be: pages that stay unwritten take no memory, and the path
        // is never copied to a bigger block.
        path.reserve(n + m);
        std::vector<std::size_t> nearEdge; // rows where the path comes close to an edge
        for (std::size_t i = n, j = m; i > 0 || j > 0;) {
            const std::size_t margin = std::max<std::size_t>(2, (band.HalfWidth() + slack[i]) / 8);
            if ((band.Lo(i) > 0 && j < band.Lo(i) + margin) ||
                (band.Hi(i) < m && j + margin > band.Hi(i)))
                nearEdge.push_back(i);
            const std::size_t here = band.Index(i, j);
            const BeadKind kind = opt.kinds[t.back[here]];
            PathBead bead;
            bead.a = static_cast<std::uint32_t>(i - kind.a);
            bead.b = static_cast<std::uint32_t>(j - kind.b);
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
            const double most = kMaxBandCells + kMaxBandCellsPerRow * static_cast<double>(n + 1);
            if (static_cast<double>(next.Cells()) <= most && next.Cells() > band.Cells()) {
                // The rows above the first that widens keep what the last sweep found, and
                // those between and below the stretches that widen may too.
                reuse.emplace();
                reuse->changed = ChangedRows(band, next);
                reuse->bestAtEnd = t.bestAtEnd;
                reuse->sumAtEnd = t.sumAtEnd;
                from = reuse->changed.front().first / kCheckpointEvery * kCheckpointEvery;
                // The checkpoints the next sweep starts from stay; the later ones move over.
                const auto later =
                    std::find_if(checkpoints.begin(), checkpoints.end(),
                                 [&](const Checkpoint& c) { return c.row + 1 > from; });
                reuse->previous.assign(std::make_move_iterator(later),
                                       std::make_move_iterator(checkpoints.end()));
                checkpoints.erase(later, checkpoints.end());
                MoveUnchanged(band, next, reuse->changed, t);
                slack = std::move(wider);
                ticker.Grow(static_cast<double>(next.Cells() - next.Index(from, next.Lo(from))) *
                            (opt.posteriors ? 2.0 : 1.0));
                continue;
            }
        }
        std::reverse(path.begin(), path.end());
        if (opt.posteriors) {
            const double z = t.sumAtEnd;
            std::vector<double> alone;
            const std::vector<double> back =
                BackwardAtPath(costs, band, opt.kinds, t, path, z, alone, ticker);
            for (std::size_t b = 0; b < path.size(); ++b) {
                PathBead& bead = path[b];
                const double logp = t.Forward(band, bead.a, bead.b) - bead.cost + back[b] - z;
                bead.posterior = std::clamp(std::exp(logp), 0.0, 1.0);
                // One side alone: that its item has no partner, wherever it stands.
                if (bead.kind == BeadKind{1, 0} || bead.kind == BeadKind{0, 1})
                    bead.posterior = std::max(bead.posterior, alone[b]);
            }
        }
        if (progress && !progress(1.0)) throw AlignCancelled();
        return path;
    }
}

} // namespace qm
