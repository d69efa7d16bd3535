// CharRule: what makes one character of the program's text, by its internal encoding.
#pragma once

#include "textio/Cp932Char.h"
#include "textio/Utf8.h"

#include <unicode/uchar.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qm {

// The encoding of the text inside the program, between reading and writing.  Every conversion
// of the file road goes from a file's encoding to this one and back: UTF-8.  Cp932 stays for
// the aligner's own code page 932 road.
enum class InternalEncoding { Cp932, Utf8 };

// The internal encoding the core's walks over text assume when no other is named.
inline constexpr InternalEncoding kInternalEncoding = InternalEncoding::Utf8;

// The bytes of the UTF-8 character that starts at text[pos]: a well-formed sequence is one
// character, any byte of an ill-formed one a character of its own.  Precondition: pos < size.
inline std::size_t Utf8CharLength(std::string_view text, std::size_t pos) noexcept {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    if (p[pos] < 0x80) return 1;
    const Utf8Piece piece = Utf8PieceAt(p + pos, p + text.size());
    return piece.wellFormed ? piece.size : 1;
}

// The code point of the UTF-8 character that starts at text[pos], or U+FFFD for an ill-formed
// byte.  Precondition: pos < text.size().
inline char32_t Utf8CodePointAt(std::string_view text, std::size_t pos) noexcept {
    const auto b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) return b;
    const std::size_t n = Utf8CharLength(text, pos);
    if (n == 1) return 0xFFFD;
    char32_t c = b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k)
        c = c << 6 | (static_cast<unsigned char>(text[pos + k]) & 0x3F);
    return c;
}

// The cells a code point takes: 2 for East Asian Wide and Fullwidth, 0 for a combining mark
// (general category Mn or Me), else 1.
inline int CodePointCells(char32_t c) noexcept {
    if (c < 0x300) return 1; // ASCII and Latin-1: narrow, no marks
    const auto cp = static_cast<UChar32>(c);
    const int width = u_getIntPropertyValue(cp, UCHAR_EAST_ASIAN_WIDTH);
    if (width == U_EA_WIDE || width == U_EA_FULLWIDTH) return 2;
    const std::int8_t category = u_charType(cp);
    return category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK ? 0 : 1;
}

// The cells a code point takes on screen: 2 for a character that code page 932 holds as a
// double-byte character, else CodePointCells.  Japanese fonts draw the East Asian Ambiguous
// characters of that code page (± × § ① ─ → ※, Greek and Cyrillic letters) full width, and a
// Japanese text measures as it always has; everything else, emoji and Hangul included, takes
// its East Asian Width.  Throws only as Cp932ToUtf16 (CodePage932.h) does.
int DisplayCells(char32_t c);

// The bytes of the character that starts at text[pos] in encoding: for code page 932,
// Cp932CharLength (two for a lead byte followed by a possible second byte, else one; so a
// stray lead byte stands alone and CR LF is never taken apart); for UTF-8, Utf8CharLength.
// Always 1 or more, never past the text's end.  Precondition: pos < text.size().
//
// The encoding is a constant at every call of the core, so the choice folds away inside the
// aligner's and divider's loops: no call through a pointer per character.
constexpr std::size_t CharLength(std::string_view text, std::size_t pos,
                                 InternalEncoding encoding = kInternalEncoding) noexcept {
    switch (encoding) {
    case InternalEncoding::Cp932: return Cp932CharLength(text, pos);
    case InternalEncoding::Utf8: return Utf8CharLength(text, pos);
    }
    return 1;
}

// Whether the character that starts at text[pos] is a wide one, taking two cells (in code page
// 932, a double-byte character; in UTF-8, one of East Asian Width Wide or Fullwidth).
// Precondition: pos < text.size().
inline bool IsWideChar(std::string_view text, std::size_t pos,
                       InternalEncoding encoding = kInternalEncoding) noexcept {
    switch (encoding) {
    case InternalEncoding::Cp932: return Cp932CharLength(text, pos) == 2;
    case InternalEncoding::Utf8:
        return static_cast<unsigned char>(text[pos]) >= 0xE1 &&
               CodePointCells(Utf8CodePointAt(text, pos)) == 2;
    }
    return false;
}

// The character cells text takes in encoding: a tab up to the next tab stop; in code page 932
// a double-byte character two and any other one (Cp932Cells); in UTF-8 each character its
// DisplayCells, and an ill-formed byte one.
inline int TextCells(std::string_view text,
                     InternalEncoding encoding = kInternalEncoding) noexcept {
    switch (encoding) {
    case InternalEncoding::Cp932: return Cp932Cells(text);
    case InternalEncoding::Utf8: {
        int cells = 0;
        for (std::size_t i = 0; i < text.size();) {
            if (text[i] == '\t')
                cells = (cells / kCp932TabCells + 1) * kCp932TabCells;
            else
                cells += DisplayCells(Utf8CodePointAt(text, i));
            i += Utf8CharLength(text, i);
        }
        return cells;
    }
    }
    return 0;
}

} // namespace qm
