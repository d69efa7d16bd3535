// Concat: a string put together from parts, sized once.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace qm {

// The parts one after the other.
inline std::string Concat(std::initializer_list<std::string_view> parts) {
    std::size_t n = 0;
    for (const std::string_view p : parts) n += p.size();
    std::string s;
    s.reserve(n);
    for (const std::string_view p : parts) s.append(p);
    return s;
}

} // namespace qm
