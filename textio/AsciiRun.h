// AsciiRun: the test the converters' fast paths use to copy ASCII eight bytes at a time.
#pragma once

#include <cstdint>
#include <cstring>

namespace qm {

// Whether the 8 bytes at p are all below 0x80.  Precondition: 8 bytes can be read at p.
inline bool EightAscii(const void* p) noexcept {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return (v & 0x8080808080808080ULL) == 0;
}

// Whether the 8 bytes at p are all below 0x80 and none is ESC (0x1B), which switches JIS.
inline bool EightAsciiWithoutEscape(const void* p) noexcept {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    const std::uint64_t x = v ^ 0x1B1B1B1B1B1B1B1BULL; // a zero byte where v has ESC
    const bool escape = ((x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL) != 0;
    return (v & 0x8080808080808080ULL) == 0 && !escape;
}

} // namespace qm
