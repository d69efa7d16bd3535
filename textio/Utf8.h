// Utf8: what a well-formed UTF-8 sequence is, for every reader of UTF-8 text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qm {

// The piece of UTF-8 that starts at p, a byte of 0x80 or above (p < end): its size and whether
// it is a well-formed sequence.  The lead byte sets the length and the range of the second byte,
// which keeps out overlong forms, surrogates and code points past U+10FFFF; the other trail
// bytes are 0x80-0xBF.  An ill-formed piece is as long as its longest start that could begin a
// well-formed sequence, or one byte.
struct Utf8Piece {
    std::size_t size;
    bool wellFormed;
    std::size_t length; // of the sequence the lead byte starts; 0 when it starts none
};

constexpr Utf8Piece Utf8PieceAt(const unsigned char* p, const unsigned char* end) noexcept {
    const unsigned char b = *p;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0) low = 0xA0;  // overlong below
        if (b == 0xED) high = 0x9F; // surrogates above
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0) low = 0x90;  // overlong below
        if (b == 0xF4) high = 0x8F; // beyond U+10FFFF above
    }
    std::size_t have = 1;
    if (length != 0 && p + 1 < end && p[1] >= low && p[1] <= high) {
        have = 2;
        while (have < length && p + have < end && p[have] >= 0x80 && p[have] <= 0xBF) ++have;
    }
    return {have, length != 0 && have == length, length};
}

// True when text is well-formed UTF-8 throughout.
inline bool IsWellFormedUtf8(std::string_view text) noexcept {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const Utf8Piece piece = Utf8PieceAt(p, end);
        if (!piece.wellFormed) return false;
        p += piece.size;
    }
    return true;
}

// Writes the UTF-8 of code point c (at most U+10FFFF, no surrogate) at o, which has room for
// four bytes; returns the new end.
inline char* PutUtf8(char32_t c, char* o) noexcept {
    if (c < 0x80) {
        *o++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *o++ = static_cast<char>(0xC0 | (c >> 6));
        *o++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *o++ = static_cast<char>(0xE0 | (c >> 12));
        *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *o++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *o++ = static_cast<char>(0xF0 | (c >> 18));
        *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *o++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return o;
}

// Appends the UTF-8 of code point c (as PutUtf8 takes it) to out.
inline void AppendUtf8(char32_t c, std::string& out) {
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(PutUtf8(c, bytes) - bytes));
}

} // namespace qm
