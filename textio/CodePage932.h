// CodePage932: conversion between code page 932 bytes and UTF-16 / UTF-8, as Windows does it.
#pragma once

#include "textio/Cp932Char.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace qm {

// Bytes that form no code page 932 character become U+FFFD.  The conversions run on tables
// read once from ICU's windows-932 converter; they throw std::runtime_error only when that
// converter, or ICU's normalization data for the best fits, cannot be opened.
std::u16string Cp932ToUtf16(std::string_view cp932);
// The same written to out, which must have room for cp932.size() units; returns the end.
char16_t* Cp932ToUtf16(std::string_view cp932, char16_t* out);
// The same as UTF-16 little-endian bytes, with the mark FF FE in front when withMark is true;
// converted through a small buffer, so no whole UTF-16 copy is made.
std::string Cp932ToUtf16LeBytes(std::string_view cp932, bool withMark);
// How much of cp932 forms the same characters whatever follows it: all of it, or all but a
// last byte that starts a double-byte character and so takes the byte after it.
std::size_t Cp932CompleteLength(std::string_view cp932) noexcept;
// Appends cp932 to out as writing its UTF-8 (Cp932ToUtf8) back to code page 932 gives it: a
// character with two codes at the one Windows writes, a byte that forms no character as "?",
// counted in *unmappable when it is given.
void AppendCp932Canonical(std::string_view cp932, std::string& out,
                          std::size_t* unmappable = nullptr);
// withMark puts the UTF-8 mark EF BB BF in front.
std::string Cp932ToUtf8(std::string_view cp932, bool withMark = false);
// The two above appended to out, without a mark.  Runs of ASCII are copied eight bytes at a
// time.
void AppendCp932AsUtf16Le(std::string_view cp932, std::string& out);
void AppendCp932AsUtf8(std::string_view cp932, std::string& out);

// Characters that code page 932 lacks take a best fit, as Windows' own conversion does for
// many of them: a code page 932 character that stands for the same thing (U+301C wave dash as
// 0x81 0x60, U+2212 minus sign as 0x81 0x7C, U+00A2 cent sign as 0x81 0x91, U+00A0 no-break
// space as a space, U+2013 en dash as "-"), or the letter without its accents (é as e).  What
// has no sensible form left (an emoji, a Hangul syllable, U+FFFD) becomes "?", one per code
// point; so do unpaired surrogates and each maximal ill-formed piece of UTF-8.  Format controls,
// variation selectors, fillers and lone combining accents leave nothing.  When unmappable is
// given, the number of characters that became "?" is added to it (a surrogate pair is one
// character); a "?" that the text had itself, or that stands for "¿", is not counted.
std::string Utf16ToCp932(std::u16string_view utf16, std::size_t* unmappable = nullptr);
// Utf16ToCp932 appended to out, without a string of its own.
void AppendUtf16AsCp932(std::u16string_view utf16, std::string& out,
                        std::size_t* unmappable = nullptr);
// AppendUtf16AsCp932 for the bytes of UTF-16 little-endian, read in place; an odd last byte is
// a unit whose high byte is zero.
void AppendUtf16LeAsCp932(std::string_view bytes, std::string& out,
                          std::size_t* unmappable = nullptr);
std::string Utf8ToCp932(std::string_view utf8, std::size_t* unmappable = nullptr);

// What stands for a code page 932 character that JIS X 0208 lacks, in a text that EUC-JP or
// ISO-2022-JP is to hold: code page 932 bytes of ASCII and JIS X 0208 characters only.
struct Cp932StandIn {
    std::string_view text;
    bool lost; // text is "?": nothing stands for the character
};
// The stand-in of character (one or two bytes, as Cp932CharLength cuts them): the same
// character where JIS X 0208 has it at another code (∵ of the NEC row as that of row 2); else
// its compatibility form, when JIS X 0208 and ASCII hold all of it (① as 1, ㈱ as (株), ⅰ as i,
// ㍉ as ミリ); else the usual form of a variant kanji (髙 as 高, 﨑 as 崎); else "?", as for a
// byte that forms no character and the user-defined area.  Throws as Cp932ToUtf16 does.
Cp932StandIn StandInForJisX0208(std::string_view character);
// Whether code page 932 holds c exactly (no best fit) as a double-byte character.  Throws as
// Cp932ToUtf16 does.
bool IsCp932DoubleByteChar(char32_t c);

// Utf8ToCp932 appended to out.
void AppendUtf8AsCp932(std::string_view utf8, std::string& out, std::size_t* unmappable = nullptr);

} // namespace qm
