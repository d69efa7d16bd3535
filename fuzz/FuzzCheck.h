// FuzzCheck: the property check of the fuzz targets.  A failed check prints what was expected
// and the failing input, then aborts, which libFuzzer reports as a crash with the input saved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace qmfuzz {

inline void PrintBytes(const char* label, std::string_view s) {
    std::fprintf(stderr, "%s (%zu bytes):", label, s.size());
    const std::size_t shown = s.size() < 256 ? s.size() : 256;
    for (std::size_t i = 0; i < shown; ++i)
        std::fprintf(stderr, " %02X", static_cast<unsigned char>(s[i]));
    std::fprintf(stderr, "%s\n", shown < s.size() ? " ..." : "");
}

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "\n%s:%d: check failed: %s\n", file, line, what);
    std::abort();
}

inline std::string_view AsView(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace qmfuzz

#define QM_CHECK(cond)                                                                             \
    do {                                                                                           \
        if (!(cond)) ::qmfuzz::Fail(#cond, __FILE__, __LINE__);                                    \
    } while (0)
