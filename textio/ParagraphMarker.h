// ParagraphMarker: the form of the paragraph marker lines, how one is made and how one is known.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace qm {

// The k-th paragraph marker line (k from 1) is the prefix, k in decimal without padding, and
// the tail: "= Par(k)" followed by fourteen "=".  A line is taken for a marker line by its
// prefix alone.
inline constexpr std::string_view kMarkerPrefix = "= Par(";
inline constexpr std::string_view kMarkerTail = ")==============";

// Room for the longest marker line (the largest std::size_t has 20 digits).
inline constexpr std::size_t kMarkerLineRoom = 48;

// True when line starts with the marker prefix.  Reads no further than the prefix's length.
constexpr bool IsMarkerLine(std::string_view line) noexcept {
    return line.substr(0, kMarkerPrefix.size()) == kMarkerPrefix;
}

// The length of marker line k.
constexpr std::size_t MarkerLineLength(std::size_t k) noexcept {
    std::size_t digits = 1;
    for (; k >= 10; k /= 10) ++digits;
    return kMarkerPrefix.size() + digits + kMarkerTail.size();
}

// Writes marker line k into buf, which has room for kMarkerLineRoom bytes; returns its length.
inline std::size_t WriteMarkerLine(char* buf, std::size_t k) noexcept {
    const std::size_t length = MarkerLineLength(k);
    const std::size_t digitsEnd = length - kMarkerTail.size();
    std::memcpy(buf, kMarkerPrefix.data(), kMarkerPrefix.size());
    for (std::size_t i = digitsEnd; i > kMarkerPrefix.size(); --i, k /= 10)
        buf[i - 1] = static_cast<char>('0' + k % 10);
    std::memcpy(buf + digitsEnd, kMarkerTail.data(), kMarkerTail.size());
    return length;
}

// Marker line k.
inline std::string MarkerLine(std::size_t k) {
    char line[kMarkerLineRoom];
    return std::string(line, WriteMarkerLine(line, k));
}

} // namespace qm
