// Lcg: a small fixed-seed generator, so that what is drawn from it is the same on every run.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qm {

// A 64-bit linear congruential generator (Knuth's MMIX constants).  Not for anything that must
// be unpredictable; for sampling and generated test texts that must repeat exactly.
class Lcg {
public:
    explicit Lcg(std::uint64_t seed) noexcept : state_(seed) {}

    // A number in [0, bound).  Precondition: bound > 0.
    std::size_t Next(std::size_t bound) noexcept {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::size_t>((state_ >> 33) % bound);
    }

private:
    std::uint64_t state_;
};

} // namespace qm
