// Jconvert: detection of Japanese encodings and byte-level Shift_JIS <-> JIS / EUC-JP conversion.
#pragma once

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

// Line-break kinds: 1 CR LF, 2 CR, 3 LF; DetectReturn adds 0 for "no line break".
enum ReturnType : int { ReturnNone = 0, ReturnCrLf = 1, ReturnCr = 2, ReturnLf = 3 };

// The bytes of a line break kind: CR for 2, LF for 3, CR LF for 1 and any other value.
constexpr std::string_view LineBreakOf(int returnType) noexcept {
    return returnType == ReturnCr ? "\r" : (returnType == ReturnLf ? "\n" : "\r\n");
}

using BytePair = std::array<unsigned char, 2>;

// All operations below are total: any byte string is accepted and converted by the same rules
// and 8-bit arithmetic, without range checks.  A read past the end of the input reads 0.

// Classifies a sample (the reader passes at most 2049 bytes cut at the first zero byte).
// Returns a kind 0-6.  Runs a control-byte pre-scan of the first DetectWindow bytes, then a
// scan that stops at the first decisive byte.
KanjiCode DetectKanjiCode(std::string_view sample) noexcept;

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
class JisDecoder {
public:
    // Appends the Shift_JIS of piece to out and returns how many of its bytes were used.  When
    // more text follows (last false), an escape or a two-byte character cut by the piece's end
    // is left unused, to be fed again at the start of the next piece.
    std::size_t Feed(std::string_view piece, bool last, std::string& out);

private:
    bool kanji_ = false;
};
std::string EucToSjis(std::string_view euc);
std::string SjisToJis(std::string_view sjis);
std::string SjisToEuc(std::string_view sjis);
// The same appended to out.
void AppendEucAsSjis(std::string_view euc, std::string& out);
void AppendSjisAsJis(std::string_view sjis, std::string& out);
void AppendSjisAsEuc(std::string_view sjis, std::string& out);

// The kind of the first line break of text: 1 CR LF, 2 CR, 3 LF, 0 when there is none.
int DetectReturn(std::string_view text) noexcept;

// Replaces every occurrence of the break sequence of the text's first line break by the
// sequence of target (1-3).  Text without breaks, or whose first break already has the target
// form, is returned unchanged; so is any target outside 1-3.
std::string ConvertReturn(std::string_view text, int target);
// The same, taking the text over: when nothing changes it is returned without a copy.
std::string ConvertReturn(std::string&& text, int target);

} // namespace qm
