// CharRule: what makes one character of the program's text, by its internal encoding.
#pragma once

#include "textio/Cp932Char.h"

#include <cstddef>
#include <string_view>

namespace qm {

// The encoding of the text inside the program, between reading and writing.  Every conversion
// of the file road goes from a file's encoding to this one and back; today it is code page 932.
enum class InternalEncoding { Cp932 };

// The internal encoding the core's walks over text assume when no other is named.
inline constexpr InternalEncoding kInternalEncoding = InternalEncoding::Cp932;

// The bytes of the character that starts at text[pos] in encoding: for code page 932,
// Cp932CharLength (two for a lead byte followed by a possible second byte, else one; so a
// stray lead byte stands alone and CR LF is never taken apart).  Always 1 or more, never past
// the text's end.  Precondition: pos < text.size().
//
// The encoding is a constant at every call of the core, so the choice folds away inside the
// aligner's and divider's loops: no call through a pointer per character.
constexpr std::size_t CharLength(std::string_view text, std::size_t pos,
                                 InternalEncoding encoding = kInternalEncoding) noexcept {
    switch (encoding) {
    case InternalEncoding::Cp932: return Cp932CharLength(text, pos);
    }
    return 1; // no other encoding yet
}

// Whether the character that starts at text[pos] is a wide one, taking two cells (in code page
// 932, a double-byte character).  Precondition: pos < text.size().
constexpr bool IsWideChar(std::string_view text, std::size_t pos,
                          InternalEncoding encoding = kInternalEncoding) noexcept {
    switch (encoding) {
    case InternalEncoding::Cp932: return Cp932CharLength(text, pos) == 2;
    }
    return false; // no other encoding yet
}

// The character cells text takes in encoding: a wide character two, a tab up to the next tab
// stop, any other character one (Cp932Cells for code page 932).
constexpr int TextCells(std::string_view text,
                        InternalEncoding encoding = kInternalEncoding) noexcept {
    switch (encoding) {
    case InternalEncoding::Cp932: return Cp932Cells(text);
    }
    return 0; // no other encoding yet
}

} // namespace qm
