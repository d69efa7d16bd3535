// Cp932Char: what makes one character of code page 932 text, for every walk over its bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace qm {

// True when b can start a double-byte character of code page 932 (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsCp932LeadByte(unsigned char b) noexcept {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The bytes of the character that starts at text[pos]: two for a lead byte followed by a byte
// that can be a second byte (0x40 or above), otherwise one.  So a stray lead byte before a
// control character, CR or LF among them, stands alone and CR LF is never taken apart.
// Precondition: pos < text.size().
constexpr std::size_t Cp932CharLength(std::string_view text, std::size_t pos) noexcept {
    return IsCp932LeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() &&
                   static_cast<unsigned char>(text[pos + 1]) >= 0x40
               ? 2
               : 1;
}

// Tab stops are this many cells apart.
inline constexpr int kCp932TabCells = 8;

// Character cells taken by text: a double-byte character two, a tab up to the next multiple of
// kCp932TabCells, any other byte one.
constexpr int Cp932Cells(std::string_view text) noexcept {
    int cells = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = Cp932CharLength(text, i);
        if (text[i] == '\t')
            cells = (cells / kCp932TabCells + 1) * kCp932TabCells;
        else
            cells += static_cast<int>(n);
        i += n;
    }
    return cells;
}

} // namespace qm
