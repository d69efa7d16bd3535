// Jconvert: detection of Japanese encodings and byte-level Shift_JIS <-> JIS / EUC-JP conversion.
#pragma once

#include "textio/LineBreak.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

// The kinds of text told apart by the detector (0-6) and by the file reader (7, 8).
enum class KanjiCode : int {
    Ascii = 0,     // no byte pointed to a Japanese encoding
    Binary = 1,    // a control byte 0x00-0x07 or 0xFF was seen
    Jis83 = 2,     // ISO-2022-JP with ESC $ B
    Jis78 = 3,     // ISO-2022-JP with ESC $ @
    Euc = 4,       // EUC-JP
    Sjis = 5,      // Shift_JIS
    EucOrSjis = 6, // undecided between EUC-JP and Shift_JIS
    Unicode = 7,   // UTF-16 little-endian
    Utf8 = 8,      // UTF-8
};

// The bound of the detector's control-byte pre-scan and of the reader's zero-byte and UTF-8
// tests.
inline constexpr std::size_t DetectWindow = 512;

using BytePair = std::array<unsigned char, 2>;

// True when the JIS pair (j1, j2) is a character of JIS X 0208 (1990): rows 1-8 and 16-84,
// without the empty cells of rows 2-8, 47 and 84.  Code page 932 holds exactly these in those
// rows; its NEC row 13, NEC-selected and IBM extensions and user-defined area are its own, and
// EUC-JP and ISO-2022-JP readers know none of them.
constexpr bool IsJisX0208Char(unsigned j1, unsigned j2) noexcept {
    struct Cells {
        unsigned char row, from, to;
    };
    // The cells in use of rows 2-8, which are not full.
    constexpr Cells kRows2To8[] = {
        {2, 0x21, 0x2E}, {2, 0x3A, 0x41}, {2, 0x4A, 0x50}, {2, 0x5C, 0x6A},
        {2, 0x72, 0x79}, {2, 0x7E, 0x7E}, {3, 0x30, 0x39}, {3, 0x41, 0x5A},
        {3, 0x61, 0x7A}, {4, 0x21, 0x73}, {5, 0x21, 0x76}, {6, 0x21, 0x38},
        {6, 0x41, 0x58}, {7, 0x21, 0x41}, {7, 0x51, 0x71}, {8, 0x21, 0x40}};
    if (j1 < 0x21 || j1 > 0x74 || j2 < 0x21 || j2 > 0x7E) return false;
    const unsigned row = j1 - 0x20;
    if (row >= 9 && row <= 15) return false;
    if (row >= 2 && row <= 8) {
        for (const Cells& c : kRows2To8)
            if (c.row == row && j2 >= c.from && j2 <= c.to) return true;
        return false;
    }
    if (row == 47) return j2 <= 0x53;
    if (row == 84) return j2 <= 0x26;
    return true;
}

// All operations below are total: any byte string is accepted.  The readers convert it by the
// same rules and 8-bit arithmetic, without range checks; a read past the end of the input reads
// 0.  The writers to EUC-JP and ISO-2022-JP write only what their readers know.

// Classifies a sample (the reader passes at most 2049 bytes cut at the first zero byte).
// Returns a kind 0-6.  Runs a pre-scan of the first DetectWindow bytes for a zero byte or
// 0xFF, then a scan that stops at the first decisive byte.  The control bytes 0x01-0x07 stand
// in text now and then and decide nothing.  Besides the kanji designations, ESC ( I (JIS X 0201
// katakana) marks JIS too.
KanjiCode DetectKanjiCode(std::string_view sample) noexcept;

// Whether sample keeps to the byte structure of EUC-JP: a byte of 0x80 or above is 0x8E
// before a half-width katakana byte 0xA1-0xDF, 0x8F before two bytes 0xA1-0xFE, or a byte
// 0xA1-0xFE before another.  A character cut by the end of the sample passes.
bool CouldBeEuc(std::string_view sample) noexcept;
// The same for Shift_JIS: a byte of 0x80 or above is a half-width katakana 0xA1-0xDF, or a
// lead byte 0x81-0x9F or 0xE0-0xFC before a second byte 0x40-0x7E or 0x80-0xFC.
bool CouldBeSjis(std::string_view sample) noexcept;

// Settles an EUC-JP / Shift_JIS sample by how Japanese each reading looks (kana, ideographs,
// CJK punctuation, and for the Shift_JIS reading half-width katakana that follow the rules of
// half-width text: voiced marks, small kana, long vowel marks); true for EUC-JP.  A tie goes to
// EUC-JP when its reading scores at all, else to Shift_JIS.
bool ResolveEucOrSjis(std::string_view sample);

// The row-and-cell transformation between JIS X 0208 and Shift_JIS, in 8-bit arithmetic.
constexpr BytePair JisToSjisChar(unsigned j1, unsigned j2) noexcept {
    const unsigned s1 = ((j1 + 1) >> 1) + (j1 < 0x5F ? 0x70u : 0xB0u);
    const unsigned s2 = j2 + ((j1 & 1) == 0 ? 0x7Eu : (j2 < 0x60 ? 0x1Fu : 0x20u));
    return {static_cast<unsigned char>(s1), static_cast<unsigned char>(s2)};
}

constexpr BytePair SjisToJisChar(unsigned s1, unsigned s2) noexcept {
    unsigned j1 = 2 * (s1 - (s1 < 0xA0 ? 0x70u : 0xB0u));
    unsigned j2;
    if (s2 >= 0x9F) {
        j2 = s2 - 0x7E;
    } else {
        j1 -= 1;
        j2 = s2 - (s2 >= 0x80 ? 0x20u : 0x1Fu);
    }
    return {static_cast<unsigned char>(j1), static_cast<unsigned char>(j2)};
}

// Turns the half-width katakana byte at text[pos] (0xA1-0xDF) into its JIS X 0208 character,
// combining a following voiced or semi-voiced sound mark where one applies.  pos is advanced
// past the katakana and, when it was combined, the mark.  Precondition: pos < text.size().
BytePair HankanaToJis(std::string_view text, std::size_t& pos) noexcept;

// A JIS text ending inside a two-byte character keeps the lone byte as a byte of its own; a
// byte pair that converts to a zero byte ends the text there.
std::string JisToSjis(std::string_view jis);

// JisToSjis a piece at a time: the pieces fed in order give what the whole text gives, apart
// from the end at a zero byte, which the caller applies.
//
// ESC $ B and ESC $ @ switch to kanji, ESC ( I to JIS X 0201 katakana, any other ESC ( to the
// single-byte set (ASCII and JIS-Roman alike); other escapes keep the set.  In kanji, byte
// pairs are JIS X 0208 characters, but CR and LF stand as line breaks and are never paired
// (the set stays, as other readers keep it); a byte left without a partner by a break or the
// end of the text stands as it is.  In katakana, the bytes 0x21-0x5F are the half-width
// katakana 0xA1-0xDF.
class JisDecoder {
public:
    // Appends the Shift_JIS of piece to out and returns how many of its bytes were used.  When
    // more text follows (last false), an escape or a two-byte character cut by the piece's end
    // is left unused, to be fed again at the start of the next piece.
    std::size_t Feed(std::string_view piece, bool last, std::string& out);

private:
    enum class Set { Roman, Kanji, Katakana };
    Set set_ = Set::Roman;
};
std::string EucToSjis(std::string_view euc);
// Shift_JIS to ISO-2022-JP and EUC-JP write only what their readers know: ASCII, JIS X 0208
// and, in EUC-JP, half-width katakana (ISO-2022-JP gets the full-width ones).  A character of
// code page 932 that JIS X 0208 lacks is written as its stand-in (Cp932StandIn); bytes that
// form no character become "?".  When unmappable is given, every "?" written for a character
// or a stray byte is added to it.  Kanji runs of ISO-2022-JP end with ESC ( B, back in ASCII.
std::string SjisToJis(std::string_view sjis, std::size_t* unmappable);
std::string SjisToEuc(std::string_view sjis, std::size_t* unmappable);
std::string SjisToJis(std::string_view sjis);
std::string SjisToEuc(std::string_view sjis);
// The same appended to out.
void AppendEucAsSjis(std::string_view euc, std::string& out);
void AppendSjisAsJis(std::string_view sjis, std::string& out, std::size_t* unmappable = nullptr);
void AppendSjisAsEuc(std::string_view sjis, std::string& out, std::size_t* unmappable = nullptr);

// The kind of the first line break of text (FirstBreak's, LineBreak.h) as its code: 1 CR LF,
// 2 CR, 3 LF, 0 when there is none.
int DetectReturn(std::string_view text) noexcept;

// Replaces every occurrence of the break sequence of the text's first line break by the
// sequence of target (1-3).  Text without breaks, or whose first break already has the target
// form, is returned unchanged; so is any target outside 1-3.
std::string ConvertReturn(std::string_view text, int target);
// The same, taking the text over: when nothing changes it is returned without a copy.
std::string ConvertReturn(std::string&& text, int target);

} // namespace qm
