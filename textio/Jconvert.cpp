// Jconvert: detection of Japanese encodings and byte-level Shift_JIS <-> JIS / EUC-JP conversion.
#include "textio/Jconvert.h"

#include "textio/AsciiRun.h"
#include "textio/ChunkWriter.h"
#include "textio/CodePage932.h"
#include "textio/Cp932Char.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace qm {
namespace {

using uchar = unsigned char;

constexpr uchar kEsc = 0x1B;

// Byte i of s, or 0 past its end.
inline uchar At(std::string_view s, std::size_t i) noexcept {
    return i < s.size() ? static_cast<uchar>(s[i]) : 0;
}

inline bool In(uchar b, uchar lo, uchar hi) noexcept {
    return b >= lo && b <= hi;
}

// Second bytes of the JIS X 0208 characters of the half-width katakana 0x21-0x5F.
constexpr uchar kHankanaSecond[63] = {
    0x23, 0x56, 0x57, 0x22, 0x26, 0x72, 0x21, 0x23, 0x25, 0x27, 0x29, 0x63, 0x65, 0x67, 0x43, 0x3C,
    0x22, 0x24, 0x26, 0x28, 0x2A, 0x2B, 0x2D, 0x2F, 0x31, 0x33, 0x35, 0x37, 0x39, 0x3B, 0x3D, 0x3F,
    0x41, 0x44, 0x46, 0x48, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x52, 0x55, 0x58, 0x5B, 0x5E, 0x5F,
    0x60, 0x61, 0x62, 0x64, 0x66, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6F, 0x73, 0x2B, 0x2C};

// Row 1 (symbols) for 0x21-0x25, 0x30, 0x5E, 0x5F; row 5 (katakana) for the rest.
constexpr uchar HankanaFirst(unsigned k) noexcept {
    return (k <= 0x25 || k == 0x30 || k >= 0x5E) ? 0x21 : 0x25;
}

// A byte that no text holds: zero or 0xFF.  The other control bytes below 0x08 turn up in text
// now and then (a stray ^A, a bell) and say nothing about its encoding.
inline bool IsBinaryByte(uchar b) noexcept {
    return b == 0x00 || b == 0xFF;
}

// The look-ahead after a byte 0xA1-0xDF followed by 0xE0-0xEF: returns the new result and
// sets p past the byte at which the look-ahead ended.
KanjiCode LookAhead(std::string_view s, std::size_t& p) noexcept {
    std::size_t q = p;
    KanjiCode r = KanjiCode::EucOrSjis;
    while (q < s.size()) {
        const uchar b = static_cast<uchar>(s[q]);
        if (b < 0x40) break;
        if (In(b, 0x81, 0x8D) || In(b, 0x8F, 0x9C)) {
            r = KanjiCode::Sjis;
            break;
        }
        if (b == 0xFD || b == 0xFE) {
            r = KanjiCode::Euc;
            break;
        }
        ++q;
    }
    p = q + 1;
    return r;
}

// Classifies the byte at p (0-based, p + 1 < size) and moves p past what was consumed.
KanjiCode Classify(std::string_view s, std::size_t& p, KanjiCode r) noexcept {
    const uchar c = static_cast<uchar>(s[p]);
    const uchar d = At(s, p + 1);
    if (c == kEsc) {
        const uchar e = At(s, p + 2);
        if (d == 0x28 && e == 0x49) { // ESC ( I, JIS X 0201 katakana
            p += 3;
            return KanjiCode::Jis83;
        }
        if (d != 0x24) {
            p += 2;
            return r;
        }
        p += 3;
        if (e == 0x42) return KanjiCode::Jis83;
        if (e == 0x40) return KanjiCode::Jis78;
        return r;
    }
    if (IsBinaryByte(c)) {
        p += 1;
        return KanjiCode::Binary;
    }
    if (c <= 0x7F || c == 0x80 || c == 0xA0) {
        p += 1;
        return r;
    }
    if (In(c, 0x81, 0x8D) || In(c, 0x8F, 0x9F)) {
        p += 1;
        return KanjiCode::Sjis;
    }
    if (c >= 0xF0) { // 0xF0-0xFE
        p += 1;
        return KanjiCode::Euc;
    }
    p += 2; // c and d are consumed together
    if (c == 0x8E) {
        if (In(d, 0x40, 0x7E) || In(d, 0x80, 0xA0) || In(d, 0xE0, 0xFC)) return KanjiCode::Sjis;
        if (In(d, 0xA1, 0xDF)) return KanjiCode::EucOrSjis;
        return r;
    }
    if (In(c, 0xA1, 0xDF)) {
        if (In(d, 0xF0, 0xFE)) return KanjiCode::Euc;
        if (In(d, 0xA1, 0xDF)) return KanjiCode::EucOrSjis;
        if (In(d, 0xE0, 0xEF)) return LookAhead(s, p);
        if (d <= 0x9F) return KanjiCode::Sjis;
        return r; // 0xA0 or 0xFF
    }
    // c is 0xE0-0xEF
    if (In(d, 0x40, 0x7E) || In(d, 0x80, 0xA0)) return KanjiCode::Sjis;
    if (In(d, 0xFD, 0xFE)) return KanjiCode::Euc;
    if (In(d, 0xA1, 0xFC)) return KanjiCode::EucOrSjis;
    return r;
}

// How Japanese a reading looks: every character of the JIS X 0208 repertoire counts (kanji,
// symbols, full-width letters, Greek, Cyrillic, box drawing), kana twice, since the other
// reading of the same bytes almost never gives kana.  ASCII, half-width katakana and bytes
// that form no character count nothing.  Characters with a lead byte of 0xED or above do not
// count either: the NEC-selected and IBM extension kanji and the user-defined area are rare in
// real text, but the Shift_JIS reading of EUC-JP katakana gives them all the time (0xED-0xFC
// are common EUC-JP bytes).
std::size_t JapaneseScore(std::string_view cp932) {
    std::string common;
    common.reserve(cp932.size());
    for (std::size_t i = 0; i < cp932.size();) {
        const std::size_t len = Cp932CharLength(cp932, i);
        if (len == 2 && static_cast<uchar>(cp932[i]) < 0xED) common.append(cp932.substr(i, 2));
        i += len;
    }
    std::size_t n = 0;
    for (const char16_t u : Cp932ToUtf16(common)) {
        if ((u >= 0x3041 && u <= 0x309E) || (u >= 0x30A1 && u <= 0x30FE))
            n += 2;
        else if (u != 0xFFFD && !(u >= 0xE000 && u <= 0xF8FF))
            n += 1;
    }
    return n;
}

// Half-width katakana that follow the writing rules of half-width text, in the Shift_JIS
// reading: a voiced or semi-voiced mark after a kana that takes it counts three, a small kana
// or the long vowel mark after a kana one (short kanji words in EUC-JP give these too).  The
// EUC-JP reading of the same bytes gives kanji pairs that rarely line up like this.
std::size_t HalfWidthScore(std::string_view cp932) {
    auto isKana = [](uchar b) { return b == 0xA6 || In(b, 0xB1, 0xDD); };
    std::size_t n = 0;
    uchar prev = 0;
    for (std::size_t i = 0; i < cp932.size();) {
        const std::size_t len = Cp932CharLength(cp932, i);
        const uchar b = len == 1 ? static_cast<uchar>(cp932[i]) : 0;
        if (b == 0xDE && (prev == 0xB3 || In(prev, 0xB6, 0xC4) || In(prev, 0xCA, 0xCE)))
            n += 3;
        else if (b == 0xDF && In(prev, 0xCA, 0xCE))
            n += 3;
        else if (In(b, 0xA7, 0xAF) && isKana(prev))
            n += 1;
        else if (b == 0xB0 && (isKana(prev) || In(prev, 0xDE, 0xDF)))
            n += 1;
        prev = b;
        i += len;
    }
    return n;
}

std::string CutAtZero(std::string s) {
    const std::size_t z = s.find('\0');
    if (z != std::string::npos) s.resize(z);
    return s;
}

} // namespace

KanjiCode DetectKanjiCode(std::string_view s) noexcept {
    const std::size_t n = s.size();
    for (std::size_t p = 0; p < DetectWindow && p + 1 < n; ++p)
        if (IsBinaryByte(static_cast<uchar>(s[p]))) return KanjiCode::Binary;
    KanjiCode r = KanjiCode::Ascii;
    std::size_t p = 0;
    while ((r == KanjiCode::Ascii || r == KanjiCode::EucOrSjis) && p + 1 < n) r = Classify(s, p, r);
    return r;
}

bool CouldBeEuc(std::string_view s) noexcept {
    for (std::size_t i = 0; i < s.size();) {
        const uchar b = static_cast<uchar>(s[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        // The bytes that follow b in its character, all 0xA1-0xFE, the first of a half-width
        // katakana 0xA1-0xDF.
        const std::size_t trail = b == 0x8F ? 2 : 1;
        const uchar firstHigh = b == 0x8E ? 0xDF : 0xFE;
        if (b != 0x8E && b != 0x8F && !In(b, 0xA1, 0xFE)) return false;
        for (std::size_t k = 1; k <= trail; ++k) {
            if (i + k == s.size()) return true; // cut by the end of the sample
            if (!In(static_cast<uchar>(s[i + k]), 0xA1, k == 1 ? firstHigh : 0xFE)) return false;
        }
        i += 1 + trail;
    }
    return true;
}

bool CouldBeSjis(std::string_view s) noexcept {
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        const uchar b = static_cast<uchar>(s[i]);
        if (b < 0x80 || In(b, 0xA1, 0xDF)) {
            ++i;
            continue;
        }
        if (!IsCp932LeadByte(b)) return false;
        if (i + 1 == n) break; // cut by the end of the sample
        const uchar t = static_cast<uchar>(s[i + 1]);
        if (!In(t, 0x40, 0x7E) && !In(t, 0x80, 0xFC)) return false;
        i += 2;
    }
    return true;
}

bool ResolveEucOrSjis(std::string_view sample) {
    const std::size_t sjis = JapaneseScore(sample) + HalfWidthScore(sample);
    const std::string asEuc = EucToSjis(sample);
    const std::size_t euc = JapaneseScore(asEuc);
    // A tie goes to EUC-JP when its reading looks Japanese at all: before half-width katakana
    // counted, a short kanji word against nothing was EUC-JP, and no text is read differently
    // now unless the half-width evidence outweighs it.
    return euc > sjis || (euc == sjis && euc > 0);
}

BytePair HankanaToJis(std::string_view text, std::size_t& pos) noexcept {
    const unsigned k = static_cast<uchar>(text[pos]) - 0x80u;
    uchar first = 0x21, second = 0x21;
    if (k >= 0x21 && k <= 0x5F) {
        first = HankanaFirst(k);
        second = kHankanaSecond[k - 0x21];
    }
    ++pos;
    if (pos < text.size()) {
        const uchar mark = static_cast<uchar>(text[pos]);
        if (k == 0x33 && mark == 0xDE) { // ｳﾞ
            second = 0x74;
            ++pos;
        } else if (k >= 0x36 && k <= 0x44 && mark == 0xDE) { // ｶﾞ to ﾄﾞ
            second += 1;
            ++pos;
        } else if (k >= 0x4A && k <= 0x4E && (mark == 0xDE || mark == 0xDF)) { // ﾊﾞ ﾊﾟ to ﾎﾞ ﾎﾟ
            second += (mark == 0xDE) ? 1 : 2;
            ++pos;
        }
    }
    return {first, second};
}

// The Shift_JIS bytes of every JIS X 0208 byte pair (the bytes' low seven bits, the first
// in the high half of the index), as two bytes in memory order; EUC-JP pairs look them up.
constexpr std::array<std::uint16_t, 128 * 128> kJisPairToSjis = [] {
    std::array<std::uint16_t, 128 * 128> t{};
    for (unsigned j1 = 0; j1 < 128; ++j1)
        for (unsigned j2 = 0; j2 < 128; ++j2) {
            const BytePair c = JisToSjisChar(j1, j2);
            t[j1 * 128 + j2] = static_cast<std::uint16_t>(c[0] | (c[1] << 8));
        }
    return t;
}();

// Writes the Shift_JIS pair of the JIS X 0208 pair (j1, j2), given by their low seven bits.
inline char* PutJisPair(unsigned j1, unsigned j2, char* o) noexcept {
    const std::uint16_t v = kJisPairToSjis[(j1 & 0x7Fu) * 128 + (j2 & 0x7Fu)];
    o[0] = static_cast<char>(v & 0xFF);
    o[1] = static_cast<char>(v >> 8);
    return o + 2;
}

namespace {
inline bool IsBreak(uchar b) noexcept {
    return b == '\r' || b == '\n';
}

} // namespace

std::size_t JisDecoder::Feed(std::string_view s, bool last, std::string& out) {
    out.reserve(out.size() + s.size());
    ChunkWriter w(out);
    char* o = w.Start();
    const std::size_t n = s.size();
    std::size_t i = 0;
    Set set = set_; // a local the stores through o cannot change
    while (i < n) {
        while (i < n && static_cast<uchar>(s[i]) == kEsc) {
            // An escape takes its two following bytes, whatever they are.
            if (!last && i + 2 >= n) {
                w.Finish(o);
                set_ = set;
                return i;
            }
            const uchar b = At(s, i + 1);
            if (b == 0x24)
                set = Set::Kanji;
            else if (b == 0x28)
                set = At(s, i + 2) == 0x49 ? Set::Katakana : Set::Roman;
            i += 3;
        }
        if (i >= n) break;
        o = w.Room(o);
        const uchar b = static_cast<uchar>(s[i]);
        if (set == Set::Roman && b < 0x80 && n - i >= 8 && EightAsciiWithoutEscape(s.data() + i)) {
            std::memcpy(o, s.data() + i, 8);
            o += 8;
            i += 8;
            continue;
        }
        if (set != Set::Kanji) {
            const bool kana = set == Set::Katakana && In(b, 0x21, 0x5F);
            *o++ = static_cast<char>(kana ? b + 0x80 : b);
            ++i;
            continue;
        }
        const bool partner = i + 1 < n;
        const uchar next = partner ? static_cast<uchar>(s[i + 1]) : 0;
        // Every byte that can end a run of pairs (ESC, CR, LF) is below 0x1C, so a pair of
        // bytes above is a character at once; any other is looked at closely.
        if (!partner || std::min(b, next) <= kEsc) {
            if (!partner && !last && !IsBreak(b))
                break; // the character may go on in the next piece
            if (!partner || IsBreak(b) || IsBreak(next)) {
                // A line break, or a byte without a partner before the end of the text or a line
                // break, kept as it stands rather than paired with what is not part of its
                // character.
                *o++ = s[i++];
                continue;
            }
        }
        // A run of pairs, up to the room of one step, while no byte below 0x1C comes.
        const std::size_t stop = i + std::min<std::size_t>(n - i - 1, 2 * 12);
        uchar j1 = b, j2 = next;
        for (;;) {
            if (j1 < 0x80 && j2 < 0x80) {
                o = PutJisPair(j1, j2, o);
            } else {
                const BytePair c = JisToSjisChar(j1, j2);
                *o++ = static_cast<char>(c[0]);
                *o++ = static_cast<char>(c[1]);
            }
            i += 2;
            if (i >= stop) break;
            j1 = static_cast<uchar>(s[i]);
            j2 = static_cast<uchar>(s[i + 1]);
            if (j1 <= kEsc || j2 <= kEsc) break;
        }
    }
    w.Finish(o);
    set_ = set;
    return std::min(i, n);
}

std::string JisToSjis(std::string_view s) {
    std::string out;
    JisDecoder().Feed(s, true, out);
    return CutAtZero(std::move(out));
}

void AppendEucAsSjis(std::string_view s, std::string& out) {
    out.reserve(out.size() + s.size());
    ChunkWriter w(out);
    char* o = w.Start();
    const auto* p = reinterpret_cast<const uchar*>(s.data());
    const auto* const end = p + s.size();
    while (p < end) {
        o = w.Room(o);
        const uchar b = *p;
        if (b < 0x80 && end - p >= 8 && EightAscii(p)) {
            std::memcpy(o, p, 8);
            o += 8;
            p += 8;
            continue;
        }
        if (b <= 0x80 || b == 0xFF) {
            *o++ = static_cast<char>(b);
            ++p;
        } else if (b == 0x8E) {
            // A lone 0x8E at the end has no katakana to pass on.
            if (end - p > 1) *o++ = static_cast<char>(p[1]);
            p += 2;
        } else if (end - p < 2) {
            o = PutJisPair(b, 0, o);
            ++p;
        } else {
            // A run of double-byte characters, up to the room of one step.
            const uchar* const stop = p + std::min<std::ptrdiff_t>(end - p - 1, 2 * 12);
            do {
                o = PutJisPair(p[0], p[1], o);
                p += 2;
            } while (stop > p && *p > 0x80 && *p != 0x8E && *p != 0xFF);
        }
    }
    w.Finish(o);
}

std::string EucToSjis(std::string_view s) {
    std::string out;
    AppendEucAsSjis(s, out);
    return out;
}

namespace {

// The EUC-JP bytes of every Shift_JIS pair with a first byte of 0x80 or above (the first byte
// less 0x80 in the high half of the index), as two bytes in memory order; 0 where the pair is no
// character of JIS X 0208 (a second byte out of range, a code page 932 row of its own, a first
// byte that is a half-width katakana).  The ISO-2022-JP form is the same with the top bits
// cleared.
constexpr std::array<std::uint16_t, 128 * 256> kSjisPairToEuc = [] {
    std::array<std::uint16_t, 128 * 256> t{};
    for (unsigned s1 = 0x80; s1 < 0x100; ++s1)
        for (unsigned s2 = 0x40; s2 <= 0xFC; ++s2) {
            if (s2 == 0x7F || (s1 >= 0xA1 && s1 <= 0xDF)) continue;
            const BytePair c = SjisToJisChar(s1, s2);
            if (!IsJisX0208Char(c[0], c[1])) continue;
            t[(s1 - 0x80) * 256 + s2] =
                static_cast<std::uint16_t>((c[0] | 0x80) | ((c[1] | 0x80) << 8));
        }
    return t;
}();

// The EUC-JP form of the character at p, a byte of 0x80 or above that is no half-width
// katakana, when JIS X 0208 has it; 0 otherwise.
inline std::uint16_t EucOfPair(const uchar* p, const uchar* end) noexcept {
    return end - p >= 2 ? kSjisPairToEuc[(p[0] - 0x80u) * 256 + p[1]] : 0;
}

inline bool IsHankana(uchar b) noexcept {
    return b >= 0xA1 && b <= 0xDF;
}

// The stand-in of the character at p that JIS X 0208 lacks (Cp932StandIn), p moved past the
// character; a "?" is counted in lost.
std::string_view StandInAt(const uchar*& p, const uchar* end, std::size_t& lost) {
    const std::string_view text(reinterpret_cast<const char*>(p),
                                static_cast<std::size_t>(end - p));
    const std::size_t length = Cp932CharLength(text, 0);
    const Cp932StandIn standIn = StandInForJisX0208(text.substr(0, length));
    if (standIn.lost) ++lost;
    p += length;
    return standIn.text;
}

// Writes a Shift_JIS text as ISO-2022-JP a character at a time, keeping the set it is in.
class JisWriter {
public:
    explicit JisWriter(std::string& out) : w_(out), o_(w_.Start()) {}

    void Write(std::string_view s, std::size_t& lost) {
        const auto* p = reinterpret_cast<const uchar*>(s.data());
        const auto* const end = p + s.size();
        while (p < end) {
            o_ = w_.Room(o_); // at most an escape and two bytes, or eight ASCII bytes, per step
            const uchar b = *p;
            if (!kanji_ && b < 0x80 && end - p >= 8 && EightAscii(p)) {
                std::memcpy(o_, p, 8);
                o_ += 8;
                p += 8;
            } else if (b < 0x80) {
                Ascii(b);
                ++p;
            } else if (IsHankana(b)) {
                std::size_t pos =
                    static_cast<std::size_t>(p - reinterpret_cast<const uchar*>(s.data()));
                const BytePair c = HankanaToJis(s, pos);
                Kanji(static_cast<std::uint16_t>(c[0] | (c[1] << 8)));
                p = reinterpret_cast<const uchar*>(s.data()) + pos;
            } else if (std::uint16_t euc = EucOfPair(p, end)) {
                Kanji(euc & 0x7F7F);
                p += 2;
                // A run of JIS X 0208 characters, up to the room of one step.
                const uchar* const stop = p + std::min<std::ptrdiff_t>(end - p - 1, 2 * 12);
                char* o = o_;
                while (p < stop && *p >= 0x80 &&
                       (euc = kSjisPairToEuc[(*p - 0x80u) * 256 + p[1]]) != 0) {
                    o[0] = static_cast<char>(euc & 0x7F);
                    o[1] = static_cast<char>((euc >> 8) & 0x7F);
                    o += 2;
                    p += 2;
                }
                o_ = o;
            } else {
                // The stand-in holds ASCII and JIS X 0208 characters only.
                const std::string_view standIn = StandInAt(p, end, lost);
                const auto* q = reinterpret_cast<const uchar*>(standIn.data());
                const auto* const qEnd = q + standIn.size();
                while (q < qEnd) {
                    o_ = w_.Room(o_);
                    if (*q < 0x80) {
                        Ascii(*q++);
                    } else {
                        Kanji(EucOfPair(q, qEnd) & 0x7F7F);
                        q += 2;
                    }
                }
            }
        }
    }

    // Returns to ASCII when the text ended in kanji, and hands the bytes over.
    void Finish() {
        o_ = w_.Room(o_);
        if (kanji_) Escape(kToAscii);
        w_.Finish(o_);
    }

private:
    static constexpr char kToKanji[3] = {0x1B, 0x24, 0x42}; // ESC $ B
    static constexpr char kToAscii[3] = {0x1B, 0x28, 0x42}; // ESC ( B

    void Escape(const char (&sequence)[3]) {
        std::memcpy(o_, sequence, 3);
        o_ += 3;
    }
    void Ascii(uchar b) {
        if (kanji_) Escape(kToAscii);
        kanji_ = false;
        *o_++ = static_cast<char>(b);
    }
    // The two bytes of a JIS X 0208 character, the first in the low half.
    void Kanji(std::uint16_t jis) {
        if (!kanji_) Escape(kToKanji);
        kanji_ = true;
        *o_++ = static_cast<char>(jis & 0xFF);
        *o_++ = static_cast<char>(jis >> 8);
    }

    ChunkWriter w_;
    char* o_;
    bool kanji_ = false;
};

} // namespace

void AppendSjisAsJis(std::string_view s, std::string& out, std::size_t* unmappable) {
    out.reserve(out.size() + s.size() + s.size() / 8 + 16);
    std::size_t lost = 0;
    JisWriter writer(out);
    writer.Write(s, lost);
    writer.Finish();
    if (unmappable) *unmappable += lost;
}

std::string SjisToJis(std::string_view s, std::size_t* unmappable) {
    std::string out;
    AppendSjisAsJis(s, out, unmappable);
    return out;
}

std::string SjisToJis(std::string_view s) {
    return SjisToJis(s, nullptr);
}

namespace {

// Writes the EUC-JP form of a JIS X 0208 character or ASCII byte of a stand-in.
char* PutEucStandIn(std::string_view standIn, ChunkWriter& w, char* o) {
    const auto* q = reinterpret_cast<const uchar*>(standIn.data());
    const auto* const end = q + standIn.size();
    while (q < end) {
        o = w.Room(o);
        if (*q < 0x80) {
            *o++ = static_cast<char>(*q++);
            continue;
        }
        const std::uint16_t v = EucOfPair(q, end);
        o[0] = static_cast<char>(v & 0xFF);
        o[1] = static_cast<char>(v >> 8);
        o += 2;
        q += 2;
    }
    return o;
}

} // namespace

void AppendSjisAsEuc(std::string_view s, std::string& out, std::size_t* unmappable) {
    const std::size_t n = s.size();
    out.reserve(out.size() + n + n / 16 + 16);
    ChunkWriter w(out);
    char* o = w.Start();
    std::size_t lost = 0;
    const auto* p = reinterpret_cast<const uchar*>(s.data());
    const auto* const end = p + n;
    while (p < end) {
        o = w.Room(o);
        const uchar b = *p;
        if (b < 0x80) {
            if (end - p >= 8 && EightAscii(p)) {
                std::memcpy(o, p, 8);
                o += 8;
                p += 8;
            } else {
                *o++ = static_cast<char>(b);
                ++p;
            }
        } else if (IsHankana(b)) {
            *o++ = static_cast<char>(0x8E);
            *o++ = static_cast<char>(b);
            ++p;
        } else if (std::uint16_t v = EucOfPair(p, end); v == 0) {
            o = PutEucStandIn(StandInAt(p, end, lost), w, o);
        } else {
            // A run of double-byte characters of JIS X 0208, up to the room of one step.
            const uchar* const stop = p + std::min<std::ptrdiff_t>(end - p - 1, 2 * 12);
            do {
                o[0] = static_cast<char>(v & 0xFF);
                o[1] = static_cast<char>(v >> 8);
                o += 2;
                p += 2;
            } while (p < stop && *p >= 0x80 &&
                     (v = kSjisPairToEuc[(*p - 0x80u) * 256 + p[1]]) != 0);
        }
    }
    w.Finish(o);
    if (unmappable) *unmappable += lost;
}

std::string SjisToEuc(std::string_view s, std::size_t* unmappable) {
    std::string out;
    AppendSjisAsEuc(s, out, unmappable);
    return out;
}

std::string SjisToEuc(std::string_view s) {
    return SjisToEuc(s, nullptr);
}

int DetectReturn(std::string_view text) noexcept {
    const std::optional<LineBreak> first = FirstBreak(text);
    return first ? CodeOf(*first) : ReturnNone;
}

namespace {
bool ReturnUnchanged(int kind, int target) noexcept {
    return kind == ReturnNone || kind == target || target < ReturnCrLf || target > ReturnLf;
}
} // namespace

std::string ConvertReturn(std::string&& text, int target) {
    if (ReturnUnchanged(DetectReturn(text), target)) return std::move(text);
    return ConvertReturn(std::string_view(text), target);
}

std::string ConvertReturn(std::string_view text, int target) {
    const int k = DetectReturn(text);
    if (ReturnUnchanged(k, target)) return std::string(text);
    const std::string_view from = LineBreakOf(k), to = LineBreakOf(target);
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 16);
    std::size_t i = 0;
    for (;;) {
        const std::size_t j = text.find(from, i);
        if (j == std::string_view::npos) break;
        out.append(text.substr(i, j - i));
        out.append(to);
        i = j + from.size();
    }
    out.append(text.substr(i));
    return out;
}

} // namespace qm
