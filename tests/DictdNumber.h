// DictdNumber: numbers in the base-64 form that a dictd index writes, for test dictionaries.
#pragma once

#include <cstddef>
#include <string>

namespace qm::test {

// v in the digits A-Z a-z 0-9 + /, most significant first; "A" for 0.
inline std::string DictdNumber(std::size_t v) {
    static const char* const kDigits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    do {
        out.insert(out.begin(), kDigits[v % 64]);
        v /= 64;
    } while (v > 0);
    return out;
}

} // namespace qm::test
