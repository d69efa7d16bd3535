// CodePage932: code page 932 to and from UTF-16 / UTF-8, on ICU's table with best fits.
#include "textio/CodePage932.h"

#include "textio/AsciiRun.h"
#include "textio/ChunkWriter.h"
#include "textio/Jconvert.h"
#include "textio/Utf8.h"

#include <unicode/ucnv.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

namespace qm {
namespace {

struct ConverterCloser {
    void operator()(UConverter* c) const noexcept { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// ICU's "windows-932" is the Microsoft table: 0x5C is the backslash, 0x7E the tilde, and the
// NEC and IBM rows are included.  Unmappable characters become "?" and fallbacks are off: this
// converter gives the exact mappings only, and the best fits are added to the tables on top.
UConverter* Cp932Converter() {
    thread_local ConverterPtr conv = [] {
        UErrorCode err = U_ZERO_ERROR;
        ConverterPtr c(ucnv_open("windows-932", &err));
        if (U_FAILURE(err) || !c)
            throw std::runtime_error(std::string("Cannot open the code page 932 converter: ") +
                                     u_errorName(err));
        ucnv_setSubstChars(c.get(), "?", 1, &err);
        ucnv_setFallback(c.get(), false);
        if (U_FAILURE(err))
            throw std::runtime_error(std::string("Cannot set up the code page 932 converter: ") +
                                     u_errorName(err));
        return c;
    }();
    ucnv_reset(conv.get());
    return conv.get();
}

// ICU's table moves three control codes the IBM way (0x1A to U+001C, 0x1C to U+007F, 0x7F to
// U+001A); Windows keeps each as it is.  None of these bytes occurs inside a double-byte
// character, so the codes are put back after each conversion.
template <class Units> void ControlsToUnicode(Units& s) noexcept {
    for (auto& c : s) {
        if (c == 0x1C)
            c = 0x1A;
        else if (c == 0x7F)
            c = 0x1C;
        else if (c == 0x1A)
            c = 0x7F;
    }
}

template <class Units> void ControlsFromUnicode(Units& s) noexcept {
    for (auto& c : s) {
        if (c == 0x1A)
            c = 0x1C;
        else if (c == 0x1C)
            c = 0x7F;
        else if (c == 0x7F)
            c = 0x1A;
    }
}

// The table form of the double-byte character code: its first byte in the low half.
constexpr std::uint16_t Dbcs(unsigned code) {
    return static_cast<std::uint16_t>((code >> 8) | ((code & 0xFF) << 8));
}

// The conversions as tables, read once from ICU's windows-932 table with the control codes put
// back, so that converting a text costs a look-up a character instead of a converter call a
// run.  The converter is stateless, so a character converts alike on its own and in a text.
struct Tables {
    // Code page 932 to UTF-16: the unit of each single byte, and of each lead byte with each
    // second byte.  kLeadAlone marks a pair that does not form a character because the second
    // byte cannot be one: the lead byte gives U+FFFD on its own and the second byte is read
    // again as a character of its own.
    static constexpr char16_t kLeadAlone = 0xFFFF;
    std::array<char16_t, 256> single{};
    std::array<char16_t, 256 * 256> pair{};
    // UTF-16 to code page 932: the bytes of each unit of the BMP (surrogates aside), a second
    // byte in the high half when there is one, best fits included.  kNothing marks the
    // default-ignorable characters (format controls, fillers, variation selectors) that the
    // converter leaves out rather than turning them into "?", and the lone combining accents;
    // kUnmappable the characters that become "?".  Neither value can be the bytes of a
    // character: 0xFE and 0xFF are no lead bytes.
    static constexpr std::uint16_t kNothing = 0xFFFF;
    static constexpr std::uint16_t kUnmappable = 0xFFFE;
    std::array<std::uint16_t, 65536> bytes{};
    // The units that the converter maps exactly, with no best fit.
    std::bitset<65536> exact;
    // The double-byte characters (lead byte * 256 + second byte) that are written back as the
    // same two bytes: all but the second codes of characters that code page 932 has twice.
    std::bitset<65536> pairKept;
    // ICU's compatibility decompositions, for the best fits of letters with accents and of
    // compatibility characters.
    const UNormalizer2* nfkd = nullptr;

    Tables() {
        UConverter* conv = Cp932Converter();
        UChar units[4];
        for (unsigned b = 0; b < 256; ++b) {
            const char in = static_cast<char>(b);
            UErrorCode err = U_ZERO_ERROR;
            ucnv_reset(conv);
            const int32_t n = ucnv_toUChars(conv, units, 4, &in, 1, &err);
            single[b] = n == 1 ? units[0] : 0xFFFD;
            std::span<char16_t> one(&single[b], 1);
            ControlsToUnicode(one);
        }
        for (unsigned lead = 0x80; lead < 256; ++lead) {
            if (!IsCp932LeadByte(static_cast<unsigned char>(lead))) continue;
            for (unsigned second = 0; second < 256; ++second) {
                const char in[2] = {static_cast<char>(lead), static_cast<char>(second)};
                UErrorCode err = U_ZERO_ERROR;
                ucnv_reset(conv);
                const int32_t n = ucnv_toUChars(conv, units, 4, in, 2, &err);
                char16_t& cell = pair[lead * 256 + second];
                cell = n == 1 ? units[0] : kLeadAlone;
                std::span<char16_t> one(&cell, 1);
                if (cell != kLeadAlone) ControlsToUnicode(one);
            }
        }
        for (unsigned u = 0; u < 65536; ++u) {
            if (u >= 0xD800 && u <= 0xDFFF) continue;
            const UChar in = static_cast<UChar>(u);
            char out[4];
            UErrorCode err = U_ZERO_ERROR;
            ucnv_reset(conv);
            const int32_t n = ucnv_fromUChars(conv, out, 4, &in, 1, &err);
            std::span<char> produced(out, n > 0 ? static_cast<std::size_t>(n) : 0);
            ControlsFromUnicode(produced);
            const auto byte = [&](int i) {
                return static_cast<std::uint16_t>(static_cast<unsigned char>(out[i]));
            };
            if (n == 1 && out[0] == '?' && u != '?') {
                bytes[u] = kUnmappable; // the converter's "?"
            } else {
                bytes[u] = n == 2 ? static_cast<std::uint16_t>(byte(0) | (byte(1) << 8))
                                  : (n == 1 ? byte(0) : kNothing);
                exact[u] = n > 0;
            }
        }

        UErrorCode err = U_ZERO_ERROR;
        nfkd = unorm2_getNFKDInstance(&err);
        ConverterPtr fallbacks(ucnv_open("windows-932", &err));
        if (fallbacks) {
            ucnv_setFallback(fallbacks.get(), true);
            ucnv_setFromUCallBack(fallbacks.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr,
                                  nullptr, &err);
        }
        if (U_FAILURE(err) || !nfkd || !fallbacks)
            throw std::runtime_error(std::string("Cannot set up the code page 932 best fit: ") +
                                     u_errorName(err));
        for (unsigned u = 0x80; u < 65536; ++u)
            if (bytes[u] == kUnmappable) bytes[u] = BestFit(u, fallbacks.get());
        for (unsigned code = 0; code < 65536; ++code) {
            const char16_t u = pair[code];
            pairKept[code] = u != kLeadAlone && u != 0 && (u < 0xD800 || u > 0xDFFF) &&
                             bytes[u] == ((code >> 8) | ((code & 0xFF) << 8));
        }
    }

    // The best fit of c, which the converter does not map exactly: kUnmappable when there is
    // none.  fallbacks is the converter with ICU's fallback mappings on, or null outside the
    // BMP, where it has none.  A fit is never one of the characters that XML marks up (& < >
    // "): the text is escaped before it is encoded, so such a fit would stand unescaped in a
    // TMX document; the full-width form stands in instead (” for the quotation mark).
    std::uint16_t BestFit(char32_t c, UConverter* fallbacks) const {
        const std::uint16_t fit = PlainBestFit(c, fallbacks);
        switch (fit) {
        case '&': return Dbcs(0x8195);
        case '<': return Dbcs(0x8183);
        case '>': return Dbcs(0x8184);
        case '"': return Dbcs(0x8168);
        default: return fit;
        }
    }

    std::uint16_t PlainBestFit(char32_t c, UConverter* fallbacks) const {
        // The Latin-1 rows of Windows' best fit table for code page 932 that ICU's fallbacks
        // do not give, and more characters that stand for the same thing: the no-break space,
        // the shorter dashes, low quotation marks, the bullet, letters with a stroke and the
        // combining sound marks.  The JIS-Roman fallbacks of the yen sign to 0x5C and of the
        // overline to 0x7E (ICU's, and Windows' for the yen sign) are not taken: this program
        // reads those bytes as the backslash and the tilde, so the full-width signs stand in.
        static constexpr std::pair<char16_t, std::uint16_t> kRows[] = {
            {0x00A0, 0x20},         // no-break space: space
            {0x00A1, '!'},          // inverted exclamation mark
            {0x00A2, Dbcs(0x8191)}, // cent sign: full-width cent sign
            {0x00A3, Dbcs(0x8192)}, // pound sign: full-width pound sign
            {0x00A5, Dbcs(0x818F)}, // yen sign: full-width yen sign
            {0x00A9, 'c'},          // copyright sign
            {0x00AB, Dbcs(0x81E1)}, // left guillemet: much-less-than
            {0x00AC, Dbcs(0x81CA)}, // not sign: full-width not sign
            {0x00AE, 'R'},          // registered sign
            {0x00AF, Dbcs(0x8150)}, // macron: full-width macron
            {0x00B7, Dbcs(0x8145)}, // middle dot: katakana middle dot
            {0x00B8, Dbcs(0x8143)}, // cedilla: full-width comma
            {0x00BB, Dbcs(0x81E2)}, // right guillemet: much-greater-than
            {0x00BF, '?'},          // inverted question mark
            {0x00C6, 'A'},
            {0x00D0, 'D'},
            {0x00D8, 'O'},
            {0x00DE, 'T'},
            {0x00DF, 's'},
            {0x00E6, 'a'},
            {0x00F0, 'd'},
            {0x00F8, 'o'},
            {0x00FE, 't'},
            // Letters with a stroke or joined, which have no decomposition.
            {0x0110, 'D'},
            {0x0111, 'd'},
            {0x0126, 'H'},
            {0x0127, 'h'},
            {0x0131, 'i'},
            {0x0141, 'L'},
            {0x0142, 'l'},
            {0x0152, 'O'},
            {0x0153, 'o'},
            {0x0166, 'T'},
            {0x0167, 't'},
            {0x0192, 'f'},
            {0x2012, '-'},          // figure dash
            {0x2013, '-'},          // en dash
            {0x201A, Dbcs(0x8165)}, // low single quotation mark: left single quotation mark
            {0x201E, Dbcs(0x8167)}, // low double quotation mark: left double quotation mark
            {0x2022, Dbcs(0x8145)}, // bullet: katakana middle dot
            {0x2039, Dbcs(0x8171)}, // single left angle quotation mark: left angle bracket
            {0x203A, Dbcs(0x8172)}, // single right angle quotation mark: right angle bracket
            {0x203E, Dbcs(0x8150)}, // overline: full-width macron
            {0x3094, Dbcs(0x8394)}, // hiragana vu: katakana vu
            {0x3099, Dbcs(0x814A)}, // combining voiced sound mark: the spacing one
            {0x309A, Dbcs(0x814B)}, // combining semi-voiced sound mark: the spacing one
        };
        if (c >= 0x0300 && c <= 0x036F) return kNothing; // the letter before stays
        if (c < 0x10000)
            for (const auto& [from, to] : kRows)
                if (from == c) return to;
        if (fallbacks) {
            // ICU's fallbacks: the JIS-style code points (wave dash, double vertical line,
            // minus sign, em dash), the broken bar and kanji variants.
            const UChar in = static_cast<UChar>(c);
            char out[4];
            UErrorCode err = U_ZERO_ERROR;
            ucnv_reset(fallbacks);
            const int32_t n = ucnv_fromUChars(fallbacks, out, 4, &in, 1, &err);
            if (U_SUCCESS(err) && (n == 1 || n == 2)) {
                const auto byte = [&](int i) {
                    return static_cast<std::uint16_t>(static_cast<unsigned char>(out[i]));
                };
                return n == 2 ? static_cast<std::uint16_t>(byte(0) | (byte(1) << 8)) : byte(0);
            }
        }
        // The compatibility decomposition: a single character that code page 932 has (the
        // spaces of other widths, the micro sign, Kangxi radicals, compatibility ideographs,
        // mathematical letters), or a letter that it has followed by accents only.
        UChar d[32];
        UErrorCode err = U_ZERO_ERROR;
        const int32_t n = unorm2_getDecomposition(nfkd, static_cast<UChar32>(c), d, 32, &err);
        if (U_FAILURE(err) || n <= 0) return kUnmappable;
        const char16_t base = d[0];
        if (U16_IS_SURROGATE(base) || !exact[base] || (base >= 0x0300 && base <= 0x036F))
            return kUnmappable;
        for (int32_t i = 1; i < n; ++i)
            if (d[i] < 0x0300 || d[i] > 0x036F) return kUnmappable;
        return bytes[base];
    }
};

const Tables& Table() {
    static const Tables tables;
    return tables;
}

// Writes the bytes v of a table cell at at, counting a "?" for a character without a form.
inline void Put(std::uint16_t v, char*& at, std::size_t& lost) noexcept {
    if (v <= 0xFF) {
        *at++ = static_cast<char>(v);
    } else if (v < Tables::kUnmappable) {
        *at++ = static_cast<char>(v & 0xFF);
        *at++ = static_cast<char>(v >> 8);
    } else if (v == Tables::kUnmappable) {
        *at++ = '?';
        ++lost;
    }
}

// The same for c outside the BMP, where code page 932 has nothing: the converter leaves out a
// default-ignorable character (a tag, a variation selector) and says "?" for any other, which
// then takes its best fit (a mathematical letter its plain letter).  Rare enough to work out
// each time.
void PutSupplementary(const Tables& t, char32_t c, char*& at, std::size_t& lost) {
    UChar both[2];
    int32_t length = 0;
    U16_APPEND_UNSAFE(both, length, c);
    char sub[4];
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(Cp932Converter(), sub, 4, both, length, &err);
    if (U_FAILURE(err) || n == 0) return;
    Put(t.BestFit(c, nullptr), at, lost);
}

// The UTF-16 unit of the code page 932 character at p, which is moved past it.  Precondition:
// p < end.
inline char16_t NextUnit(const Tables& t, const unsigned char*& p,
                         const unsigned char* end) noexcept {
    const unsigned char b = *p;
    if (b < 0x80) {
        ++p;
        return static_cast<char16_t>(b);
    }
    if (IsCp932LeadByte(b) && p + 1 < end) {
        const char16_t u = t.pair[b * 256 + p[1]];
        if (u == Tables::kLeadAlone) {
            ++p;
            return u'\uFFFD';
        }
        p += 2;
        return u;
    }
    ++p;
    return t.single[b];
}

// Calls put(unit) for every UTF-16 unit of cp932, in order.
template <class Put> void ForEachUnit(std::string_view cp932, Put&& put) {
    const Tables& t = Table();
    const auto* p = reinterpret_cast<const unsigned char*>(cp932.data());
    const auto* const end = p + cp932.size();
    while (p < end) put(NextUnit(t, p, end));
}

} // namespace

char16_t* Cp932ToUtf16(std::string_view cp932, char16_t* out) {
    const Tables& t = Table();
    const auto* p = reinterpret_cast<const unsigned char*>(cp932.data());
    const auto* const end = p + cp932.size();
    while (p < end) {
        if (*p < 0x80 && end - p >= 8 && EightAscii(p)) {
            for (int k = 0; k < 8; ++k) out[k] = p[k];
            out += 8;
            p += 8;
            continue;
        }
        *out++ = NextUnit(t, p, end);
    }
    return out;
}

std::size_t Cp932CompleteLength(std::string_view cp932) noexcept {
    // A pair that forms no character gives its lead byte alone, and the byte after it is read
    // again: exactly when that byte cannot be a second byte, and no such byte is a lead byte.
    // A byte below 0x40 is neither a lead byte nor a second byte, so a character starts right
    // after the last one: the walk begins there, not at the text's start.
    const auto* const begin = reinterpret_cast<const unsigned char*>(cp932.data());
    const auto* const end = begin + cp932.size();
    const auto* p = end;
    while (p > begin && p[-1] >= 0x40) --p;
    while (p < end) {
        if (!IsCp932LeadByte(*p)) {
            ++p;
            continue;
        }
        if (end - p == 1) return static_cast<std::size_t>(p - begin);
        const unsigned char second = p[1];
        p += (second >= 0x40 && second <= 0xFC && second != 0x7F) ? 2 : 1;
    }
    return cp932.size();
}

std::u16string Cp932ToUtf16(std::string_view cp932) {
    // Every code page 932 byte or byte pair gives at most one UTF-16 unit.
    std::u16string out(cp932.size(), u'\0');
    out.resize(static_cast<std::size_t>(Cp932ToUtf16(cp932, out.data()) - out.data()));
    return out;
}

namespace {

// Encodes cp932 into out through a ChunkWriter: eight ASCII bytes at a time with ascii(p, o),
// every other character's UTF-16 unit with unit(u, o); ascii writes at most 16 bytes, unit at
// most 3, and each returns the new end.
template <class Ascii, class Unit>
void EncodeCp932(std::string_view cp932, std::string& out, Ascii&& ascii, Unit&& unit) {
    const Tables& t = Table();
    ChunkWriter w(out);
    char* o = w.Start();
    const auto* p = reinterpret_cast<const unsigned char*>(cp932.data());
    const auto* const end = p + cp932.size();
    while (p < end) {
        o = w.Room(o);
        if (*p < 0x80) {
            if (end - p >= 8 && EightAscii(p)) {
                o = ascii(p, o);
                p += 8;
            } else {
                o = unit(static_cast<char16_t>(*p++), o);
            }
            continue;
        }
        // A run of other characters, up to eight in one step.
        int k = 0;
        do {
            o = unit(NextUnit(t, p, end), o);
        } while (++k < 8 && p < end && *p >= 0x80);
    }
    w.Finish(o);
}

} // namespace

void AppendCp932AsUtf16Le(std::string_view cp932, std::string& out) {
    out.reserve(out.size() + 2 * cp932.size());
    EncodeCp932(
        cp932, out,
        [](const unsigned char* p, char* o) {
            for (int k = 0; k < 8; ++k) {
                o[2 * k] = static_cast<char>(p[k]);
                o[2 * k + 1] = '\0';
            }
            return o + 16;
        },
        [](char16_t u, char* o) {
            *o++ = static_cast<char>(u & 0xFF);
            *o++ = static_cast<char>(u >> 8);
            return o;
        });
}

std::string Cp932ToUtf16LeBytes(std::string_view cp932, bool withMark) {
    std::string out = withMark ? "\xFF\xFE" : "";
    AppendCp932AsUtf16Le(cp932, out);
    return out;
}

void AppendCp932AsUtf8(std::string_view cp932, std::string& out) {
    out.reserve(out.size() + cp932.size() + cp932.size() / 2);
    EncodeCp932(
        cp932, out,
        [](const unsigned char* p, char* o) {
            std::memcpy(o, p, 8);
            return o + 8;
        },
        [](char16_t u, char* o) {
            if (u < 0x80) {
                *o++ = static_cast<char>(u);
            } else if (u < 0x800) {
                *o++ = static_cast<char>(0xC0 | (u >> 6));
                *o++ = static_cast<char>(0x80 | (u & 0x3F));
            } else {
                *o++ = static_cast<char>(0xE0 | (u >> 12));
                *o++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
                *o++ = static_cast<char>(0x80 | (u & 0x3F));
            }
            return o;
        });
}

void AppendCp932Canonical(std::string_view cp932, std::string& out, std::size_t* unmappable) {
    const Tables& t = Table();
    out.reserve(out.size() + cp932.size());
    ChunkWriter w(out);
    char* at = w.Start();
    std::size_t lost = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(cp932.data());
    const auto* const end = p + cp932.size();
    while (p < end) {
        at = w.Room(at); // each step writes at most 16 bytes
        if (*p < 0x80 && end - p >= 8 && EightAscii(p)) {
            std::memcpy(at, p, 8);
            at += 8;
            p += 8;
            continue;
        }
        // Up to eight characters in one step: a double-byte character that is kept as it is
        // copied, any other turned into its unit and back.
        int k = 0;
        do {
            if (end - p >= 2 && t.pairKept[p[0] * 256u + p[1]]) {
                std::memcpy(at, p, 2);
                at += 2;
                p += 2;
            } else {
                Put(t.bytes[NextUnit(t, p, end)], at, lost);
            }
        } while (++k < 8 && p < end);
    }
    w.Finish(at);
    if (unmappable) *unmappable += lost;
}

std::string Cp932ToUtf8(std::string_view cp932, bool withMark) {
    std::string out = withMark ? "\xEF\xBB\xBF" : "";
    AppendCp932AsUtf8(cp932, out);
    return out;
}

namespace {

// The units of UTF-16 as they stand in memory.
struct NativeUnits {
    const char16_t* p;
    char16_t operator[](std::size_t i) const noexcept { return p[i]; }
};

// The units of UTF-16 little-endian bytes; the caller supplies a zero byte after an odd end.
struct LittleEndianUnits {
    const unsigned char* p;
    char16_t operator[](std::size_t i) const noexcept {
        return static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
    }
};

// Appends the code page 932 form of count units to out (see Utf16ToCp932).
template <class Units>
void AppendUnitsAsCp932(Units units, std::size_t count, std::string& out, std::size_t* unmappable) {
    const Tables& t = Table();
    out.reserve(out.size() + count + count / 2);
    ChunkWriter w(out);
    char* at = w.Start();
    std::size_t lost = 0;
    std::size_t i = 0;
    while (i < count) {
        at = w.Room(at); // each step writes at most 24 bytes
        if (count - i >= 4 && units[i] < 0x80 && units[i + 1] < 0x80 && units[i + 2] < 0x80 &&
            units[i + 3] < 0x80) {
            for (int k = 0; k < 4; ++k) at[k] = static_cast<char>(units[i + k]);
            at += 4;
            i += 4;
            continue;
        }
        const char16_t u = units[i++];
        if (u < 0x80) {
            *at++ = static_cast<char>(u);
        } else if (!U16_IS_SURROGATE(u)) {
            // A run of characters of the BMP, up to twelve in one step.
            Put(t.bytes[u], at, lost);
            for (int k = 1; k < 12 && i < count && units[i] >= 0x80 && !U16_IS_SURROGATE(units[i]);
                 ++k)
                Put(t.bytes[units[i++]], at, lost);
        } else if (U16_IS_SURROGATE_LEAD(u) && i < count && U16_IS_TRAIL(units[i])) {
            PutSupplementary(t, U16_GET_SUPPLEMENTARY(u, units[i]), at, lost);
            ++i;
        } else {
            *at++ = '?'; // half a pair
            ++lost;
        }
    }
    w.Finish(at);
    if (unmappable) *unmappable += lost;
}

} // namespace

void AppendUtf16AsCp932(std::u16string_view utf16, std::string& out, std::size_t* unmappable) {
    AppendUnitsAsCp932(NativeUnits{utf16.data()}, utf16.size(), out, unmappable);
}

void AppendUtf16LeAsCp932(std::string_view bytes, std::string& out, std::size_t* unmappable) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    AppendUnitsAsCp932(LittleEndianUnits{p}, bytes.size() / 2, out, unmappable);
    if (bytes.size() % 2 != 0) {
        const unsigned char last[2] = {p[bytes.size() - 1], 0};
        AppendUnitsAsCp932(LittleEndianUnits{last}, 1, out, unmappable);
    }
}

std::string Utf16ToCp932(std::u16string_view utf16, std::size_t* unmappable) {
    std::string out;
    AppendUtf16AsCp932(utf16, out, unmappable);
    return out;
}

void AppendUtf8AsCp932(std::string_view utf8, std::string& out, std::size_t* unmappable) {
    const Tables& t = Table();
    // No character takes more bytes in code page 932 than in UTF-8, nor does the "?" of an
    // ill-formed piece.
    out.reserve(out.size() + utf8.size());
    ChunkWriter w(out);
    char* at = w.Start();
    std::size_t lost = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = p + utf8.size();
    while (p < end) {
        at = w.Room(at); // each step writes at most 24 bytes
        if (*p < 0x80 && end - p >= 8 && EightAscii(p)) {
            std::memcpy(at, p, 8);
            at += 8;
            p += 8;
            continue;
        }
        const unsigned char b = *p;
        if (b < 0x80) {
            *at++ = static_cast<char>(b);
            ++p;
            continue;
        }
        // The common case first: a run of well-formed three-byte sequences (the BMP above
        // U+07FF, surrogates excepted), which holds all of Japanese; up to twelve in one step.
        if ((b & 0xF0) == 0xE0) {
            const auto* q = p;
            for (int k = 0; k < 12 && end - q >= 3 && (q[0] & 0xF0) == 0xE0 &&
                            (q[1] & 0xC0) == 0x80 && (q[2] & 0xC0) == 0x80;
                 ++k) {
                const char32_t c = static_cast<char32_t>(((q[0] & 0x0F) << 12) |
                                                         ((q[1] & 0x3F) << 6) | (q[2] & 0x3F));
                if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) break;
                Put(t.bytes[c], at, lost);
                q += 3;
            }
            if (q != p) {
                p = q;
                continue;
            }
        }
        // An ill-formed piece gives one "?".
        const Utf8Piece piece = Utf8PieceAt(p, end);
        if (!piece.wellFormed) {
            *at++ = '?';
            ++lost;
            p += piece.size;
            continue;
        }
        const std::size_t length = piece.size;
        char32_t c = b & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (p[i] & 0x3F);
        p += length;
        if (c < 0x10000)
            Put(t.bytes[c], at, lost);
        else
            PutSupplementary(t, c, at, lost);
    }
    w.Finish(at);
    if (unmappable) *unmappable += lost;
}

bool IsCp932DoubleByteChar(char32_t c) {
    if (c >= 0x10000) return false;
    const Tables& t = Table();
    return t.exact[c] && t.bytes[c] > 0xFF && t.bytes[c] != Tables::kNothing;
}

std::string Utf8ToCp932(std::string_view utf8, std::size_t* unmappable) {
    std::string out;
    AppendUtf8AsCp932(utf8, out, unmappable);
    return out;
}

namespace {

// Kanji of the NEC-selected and IBM extensions that stand for a kanji of JIS X 0208 in everyday
// writing (an old or variant form and its usual one), by their code points.
constexpr std::pair<char16_t, char16_t> kVariantKanji[] = {
    {0x9AD9, 0x9AD8}, // 髙 高
    {0xFA11, 0x5D0E}, // 﨑 崎
    {0x5FB7, 0x5FB3}, // 德 徳
    {0x7028, 0x702C}, // 瀨 瀬
    {0x9ED1, 0x9ED2}, // 黑 黒
    {0x90DE, 0x90CE}, // 郞 郎
    {0x9751, 0x9752}, // 靑 青
    {0x589E, 0x5897}, // 增 増
    {0x6A6B, 0x6A2A}, // 橫 横
    {0x7DD6, 0x7DD2}, // 緖 緒
    {0x7DA0, 0x7DD1}, // 綠 緑
    {0x8CF4, 0x983C}, // 賴 頼
    {0x654E, 0x6559}, // 敎 教
    {0x5BEC, 0x5BDB}, // 寬 寛
    {0x6DF8, 0x6E05}, // 淸 清
    {0x7501, 0x74F6}, // 甁 瓶
    {0x6801, 0x67F3}, // 栁 柳
    {0x6852, 0x6851}, // 桒 桑
    {0x6085, 0x60A6}, // 悅 悦
    {0x9115, 0x90F7}, // 鄕 郷
    {0x66FB, 0x6607}, // 曻 昇
    {0xFA14, 0x6B05}, // 﨔 欅
};

// The stand-ins of the code page 932 characters that JIS X 0208 lacks and that something
// stands for, by their two bytes (the first in the high half); built once.
class StandIns {
public:
    StandIns() : t_(Table()) {
        UErrorCode err = U_ZERO_ERROR;
        nfkc_ = unorm2_getNFKCInstance(&err);
        if (U_FAILURE(err))
            throw std::runtime_error(std::string("Cannot open ICU's normalization data: ") +
                                     u_errorName(err));
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsCp932LeadByte(static_cast<unsigned char>(lead))) continue;
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                const BytePair jis = SjisToJisChar(lead, trail);
                if (trail == 0x7F || IsJisX0208Char(jis[0], jis[1])) continue;
                const char16_t u = t_.pair[lead * 256 + trail];
                if (u == Tables::kLeadAlone || u == 0xFFFD) continue;
                std::string fit = FitOf(u);
                if (!fit.empty()) fits_.emplace(static_cast<std::uint16_t>(lead << 8 | trail), fit);
            }
        }
    }

    // The stand-in of the character with the two bytes code, or empty when there is none.
    std::string_view Of(std::uint16_t code) const {
        const auto it = fits_.find(code);
        return it == fits_.end() ? std::string_view() : std::string_view(it->second);
    }

private:
    // Appends the code page 932 form of u to out when it is ASCII or a JIS X 0208 character.
    bool AppendInJis(char16_t u, std::string& out) const {
        if (U16_IS_SURROGATE(u) || !t_.exact[u]) return false;
        const std::uint16_t v = t_.bytes[u];
        if (v < 0x80) {
            out += static_cast<char>(v);
            return true;
        }
        const unsigned lead = v & 0xFF, trail = v >> 8;
        const BytePair jis = SjisToJisChar(lead, trail);
        if (v <= 0xFF || trail < 0x40 || trail == 0x7F || !IsJisX0208Char(jis[0], jis[1]))
            return false;
        out += static_cast<char>(lead);
        out += static_cast<char>(trail);
        return true;
    }

    // What stands for u in ASCII and JIS X 0208, or empty.
    std::string FitOf(char16_t u) const {
        std::string fit;
        if (AppendInJis(u, fit)) return fit;
        const UChar in[1] = {u};
        UChar form[32];
        UErrorCode err = U_ZERO_ERROR;
        const int32_t n = unorm2_normalize(nfkc_, in, 1, form, 32, &err);
        if (U_SUCCESS(err) && n > 0 && !(n == 1 && form[0] == u)) {
            bool whole = true;
            for (int32_t i = 0; i < n && whole; ++i) whole = AppendInJis(form[i], fit);
            if (whole) return fit;
            fit.clear();
        }
        for (const auto& [variant, usual] : kVariantKanji)
            if (variant == u && AppendInJis(usual, fit)) return fit;
        return {};
    }

    const Tables& t_;
    const UNormalizer2* nfkc_ = nullptr;
    std::unordered_map<std::uint16_t, std::string> fits_;
};

} // namespace

Cp932StandIn StandInForJisX0208(std::string_view character) {
    static const StandIns standIns;
    if (character.size() == 2) {
        const auto code = static_cast<std::uint16_t>(static_cast<unsigned char>(character[0]) << 8 |
                                                     static_cast<unsigned char>(character[1]));
        const std::string_view fit = standIns.Of(code);
        if (!fit.empty()) return {fit, false};
    }
    return {"?", true};
}

} // namespace qm
