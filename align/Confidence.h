// Confidence: how far a pair the aligner proposes can be trusted, in three classes.
#pragma once

#include <cstdint>

namespace qm {

// The classes of a row's confidence (AlignResult::confidence); None for a row without one.
enum class ConfidenceClass : std::uint8_t { None, Sure, Check, Doubtful };

// A pair at or above kSureFrom is sure; at or above kCheckFrom (and below kSureFrom) it is
// worth a look; below kCheckFrom it is doubtful.
inline constexpr double kSureFrom = 0.9;
inline constexpr double kCheckFrom = 0.5;

// The class of a confidence in [0, 1].
constexpr ConfidenceClass ClassOf(double confidence) noexcept {
    if (confidence >= kSureFrom) return ConfidenceClass::Sure;
    if (confidence >= kCheckFrom) return ConfidenceClass::Check;
    return ConfidenceClass::Doubtful;
}

} // namespace qm
