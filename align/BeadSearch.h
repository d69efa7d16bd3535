// BeadSearch: the banded dynamic programme over beads: best path and each bead's posterior.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

namespace qm {

// Thrown when a progress callback asks to stop.
class AlignCancelled : public std::runtime_error {
public:
    AlignCancelled() : std::runtime_error("The alignment was cancelled") {}
};

// A bead takes `a` items of side A and `b` items of side B (each 0-3).
struct BeadKind {
    std::uint8_t a = 1, b = 1;
    friend bool operator==(BeadKind x, BeadKind y) noexcept { return x.a == y.a && x.b == y.b; }
};

struct PathBead {
    std::uint32_t a = 0, b = 0; // first item of the bead on each side (fewer than 2^32)
    BeadKind kind;
    double cost = 0;
    // The probability of this bead among all paths (1 when not computed); for a 1-0 or 0-1
    // bead, that its item has no partner, wherever beside the other side it stands.
    double posterior = 1;
};

// The cells (i, j) of the search: i items of A and j items of B taken.  Row i holds the
// columns Lo(i) .. Hi(i); the band always holds (0, 0) and (n, m).
class SearchBand {
public:
    // halfWidth columns either side of the diagonal from (0, 0) to (n, m), widened as far as
    // the slope needs for every row to reach the next, and in row i slack[i] columns more
    // when slack is given (n + 1 values; std::invalid_argument otherwise).
    SearchBand(std::size_t n, std::size_t m, std::size_t halfWidth,
               const std::vector<std::uint32_t>* slack = nullptr);
    // halfWidth columns either side of the cells a path from (0, 0) to (n, m) passes through,
    // and in row i slack[i] columns more when slack is given (n + 1 values).  Throws
    // std::invalid_argument when guide is no such path or slack has the wrong size.  Both
    // throw std::length_error for n or m of 2^32 - 1 and more.
    SearchBand(std::size_t n, std::size_t m, const std::vector<PathBead>& guide,
               std::size_t halfWidth, const std::vector<std::uint32_t>* slack = nullptr);

    std::size_t Rows() const noexcept { return lo_.size(); }
    std::size_t Lo(std::size_t i) const noexcept { return lo_[i]; }
    std::size_t Hi(std::size_t i) const noexcept { return hi_[i]; }
    bool Contains(std::size_t i, std::size_t j) const noexcept {
        return i < lo_.size() && j >= lo_[i] && j <= hi_[i];
    }
    // Precondition: Contains(i, j).
    std::size_t Index(std::size_t i, std::size_t j) const noexcept {
        return start_[i] + j - lo_[i];
    }
    std::size_t Cells() const noexcept { return start_.back(); }
    // True when the band is the whole (n + 1) x (m + 1) table.
    bool Full() const noexcept { return full_; }
    std::size_t HalfWidth() const noexcept { return halfWidth_; }

private:
    // Throws std::length_error for more rows or columns than four bytes count.
    static void CheckSize(std::size_t n, std::size_t m);
    // Columns take four bytes: a text has fewer than 2^32 lines.
    std::vector<std::uint32_t> lo_, hi_;
    std::vector<std::size_t> start_;
    std::size_t halfWidth_;
    bool full_ = true;
};

// The costs the search minimises.  Cost(i, j, k) is the cost of the bead that takes items
// i .. i + k.a - 1 of A and j .. j + k.b - 1 of B: a negative log score, +infinity when the
// bead is not allowed.  Called only with i + k.a <= n and j + k.b <= m.
class BeadCosts {
public:
    virtual ~BeadCosts() = default;
    // Called once a band is chosen, before any Cost() call for it: a chance to cache
    // whatever the cells of that band share.
    virtual void PrepareBand(const SearchBand& /*band*/) {}
    virtual double Cost(std::size_t i, std::size_t j, BeadKind k) const = 0;
};

struct SearchOptions {
    std::vector<BeadKind> kinds; // must hold 1-0 and 0-1, so that a path always exists
    std::size_t halfWidth = 64;  // first band; doubled while the best path nears its edge
    bool posteriors = true;      // run the forward-backward pass for PathBead::posterior
    // A path from an earlier search over the same table: when set, the band follows it
    // instead of the diagonal.
    const std::vector<PathBead>* guide = nullptr;
    // With a guide: extra columns either side in each row (n + 1 values), kept as the band
    // widens.
    const std::vector<std::uint32_t>* guideSlack = nullptr;
};

// The path of least total cost from (0, 0) to (n, m) within the band, its beads in order.  The
// band starts at opt.halfWidth (plus the guide's slack) and, while the best path comes within
// an eighth of a row's reach of an edge, the reach doubles in the rows around those places
// and the search runs again, unless the wider band would exceed 8 million cells and 48 a row;
// a full table
// always gives the overall best path.  progress, when set,
// is called now and then with the fraction done; returning false throws AlignCancelled.
// Throws std::invalid_argument when the kinds lack 1-0 or 0-1 or repeat a kind, and
// std::runtime_error when the costs forbid every path within the band.
std::vector<PathBead> BestPath(BeadCosts& costs, std::size_t n, std::size_t m,
                               const SearchOptions& opt,
                               const std::function<bool(double)>& progress = {});

} // namespace qm
