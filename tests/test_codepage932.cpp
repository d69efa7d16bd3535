// Tests of the code page 932 conversions on ICU.
#include "textio/CodePage932.h"

#include "textio/Jconvert.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <random>

using namespace qm;

namespace {

TEST(CodePage932, WindowsTableForTheUsualTroublemakers) {
    const struct {
        const char* what;
        std::string cp932;
        std::u16string utf16;
    } rows[] = {
        {"backslash and tilde stay ASCII", "\\~", u"\\~"},
        {"wave dash is the full-width tilde", "\x81\x60", u"\uFF5E"},
        {"minus sign is the full-width hyphen-minus", "\x81\x7c", u"\uFF0D"},
        {"NEC circled digit", "\x87\x40", u"\u2460"},
        {"NEC roman numeral", "\x87\x56", u"\u2162"},
        {"IBM extension kanji", "\xfa\x5c", u"\u7e8a"},
        {"half-width katakana", "\xb1", u"\uFF71"},
        {"あ", "\x82\xa0", u"\u3042"},
        {"control codes keep their values", "\x1a\x1c\x7f\x01", u"\u001a\u001c\u007f\u0001"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(Cp932ToUtf16(r.cp932), r.utf16) << r.what;
        EXPECT_EQ(Utf16ToCp932(r.utf16), r.cp932) << r.what;
    }
}

// UTF-8 of UTF-16 units, unpaired surrogates as U+FFFD: the reference for the direct forms.
std::string Utf8Of(const std::u16string& u) {
    std::string out;
    for (std::size_t i = 0; i < u.size(); ++i) {
        char32_t c = u[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (u[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// ICU's windows-932 converter on a whole text, set up as the program's conversions promise
// (no fallbacks, "?" for what is missing, the control codes 0x1A, 0x1C and 0x7F as Windows keeps
// them): the reference for the table-driven conversions.
struct IcuReference {
    UConverter* conv;
    IcuReference() {
        UErrorCode err = U_ZERO_ERROR;
        conv = ucnv_open("windows-932", &err);
        ucnv_setSubstChars(conv, "?", 1, &err);
        ucnv_setFallback(conv, false);
    }
    ~IcuReference() { ucnv_close(conv); }
    static char16_t Fix(char16_t u) { return u == 0x1C ? 0x1A : u == 0x7F ? 0x1C : u == 0x1A ? 0x7F : u; }
    static char FixBack(char c) { return c == 0x1A ? 0x1C : c == 0x1C ? 0x7F : c == 0x7F ? 0x1A : c; }
    std::u16string ToUtf16(const std::string& s) const {
        std::u16string out(s.size() + 1, u'\0');
        UErrorCode err = U_ZERO_ERROR;
        ucnv_reset(conv);
        const int32_t n = ucnv_toUChars(conv, out.data(), static_cast<int32_t>(out.size()), s.data(),
                                        static_cast<int32_t>(s.size()), &err);
        out.resize(static_cast<std::size_t>(n));
        for (auto& u : out) u = Fix(u);
        return out;
    }
    std::string FromUtf16(const std::u16string& u) const {
        std::string out(2 * u.size() + 1, '\0');
        UErrorCode err = U_ZERO_ERROR;
        ucnv_reset(conv);
        const int32_t n = ucnv_fromUChars(conv, out.data(), static_cast<int32_t>(out.size()), u.data(),
                                          static_cast<int32_t>(u.size()), &err);
        out.resize(static_cast<std::size_t>(n));
        for (auto& c : out) c = FixBack(c);
        return out;
    }
};

// The best fits, each row through UTF-16 and through UTF-8, with the count of characters that
// became "?".
TEST(CodePage932, CharactersCodePage932LacksTakeTheirBestFit) {
    const struct {
        const char* what;
        std::u16string utf16;
        std::string cp932;
        std::size_t unmappable;
    } rows[] = {
        // The JIS-style code points and the Latin-1 signs that code page 932 holds in another
        // form.
        {"wave dash", u"\u301C", "\x81\x60", 0},
        {"double vertical line", u"\u2016", "\x81\x61", 0},
        {"minus sign", u"\u2212", "\x81\x7C", 0},
        {"cent sign", u"\u00A2", "\x81\x91", 0},
        {"pound sign", u"\u00A3", "\x81\x92", 0},
        {"not sign", u"\u00AC", "\x81\xCA", 0},
        {"em dash", u"\u2014", "\x81\x5C", 0},
        {"yen sign: the full-width one, not the backslash", u"\u00A5", "\x81\x8F", 0},
        {"overline: the full-width macron, not the tilde", u"\u203E", "\x81\x50", 0},
        {"broken bar", u"\u00A6", "\xFA\x55", 0},
        {"kanji variant", u"\u4FE0", "\x8B\xA0", 0},
        {"guillemets", u"\u00AB\u00BB", "\x81\xE1\x81\xE2", 0},
        {"bullet", u"\u2022", "\x81\x45", 0},
        // Spaces and dashes.
        {"no-break space", u"a\u00A0b", "a b", 0},
        {"en space and narrow no-break space", u"\u2002\u202F", "  ", 0},
        {"en dash", u"1\u20132", "1-2", 0},
        // Letters without their accents.
        {"e acute", u"Caf\u00E9", "Cafe", 0},
        {"capitals and diaeresis", u"\u00C9\u00CF\u00D6", "EIO", 0},
        {"Latin Extended", u"Dvo\u0159\u00E1k", "Dvorak", 0},
        {"two accents", u"Vi\u1EC7t", "Viet", 0},
        {"letters with a stroke", u"\u0141\u00F3d\u017A \u00D8", "Lodz O", 0},
        {"decomposed accent is left out", u"e\u0301", "e", 0},
        {"Greek with tonos", u"\u03AC", "\x83\xBF", 0},
        // Compatibility characters.
        {"Kangxi radical one", u"\u2F00", "\x88\xEA", 0},
        {"mathematical bold A (a surrogate pair)", u"\U0001D400", "A", 0},
        {"combining voiced sound mark", u"\u304B\u3099", "\x82\xA9\x81\x4A", 0},
        {"hiragana vu", u"\u3094", "\x83\x94", 0},
        // What has no form left.
        {"emoji", u"x\U0001F600y", "x?y", 1},
        {"Hangul syllable", u"\uAC00", "?", 1},
        {"replacement character", u"\uFFFD", "?", 1},
        {"unpaired surrogates", std::u16string{u'\xD800', u'z', u'\xDC00'}, "?z?", 2},
        {"question marks of the text are not counted", u"why? \u00BFqu\u00E9?", "why? ?que?", 0},
        {"format controls, fillers and variation selectors leave nothing",
         u"a\u200B\uFEFF\uFE0F\u00AD\u3164b", "ab", 0},
        {"emoji with a variation selector counts once", u"\u2764\uFE0F", "?", 1},
        {"a translator's mixed line", u"Caf\u00E9 \"quoted\" \u2014 na\u00EFve. Next \U0001F600 end",
         "Cafe \"quoted\" \x81\x5C naive. Next ? end", 1},
    };
    for (const auto& r : rows) {
        std::size_t lost16 = 10, lost8 = 20;
        EXPECT_EQ(Utf16ToCp932(r.utf16, &lost16), r.cp932) << r.what;
        EXPECT_EQ(lost16, 10 + r.unmappable) << r.what;
        // UTF-8 has no unpaired surrogates: Utf8Of writes U+FFFD, which becomes "?" alike.
        EXPECT_EQ(Utf8ToCp932(Utf8Of(r.utf16), &lost8), r.cp932) << r.what;
        EXPECT_EQ(lost8, 20 + r.unmappable) << r.what;
        std::string appended = "x";
        AppendUtf16AsCp932(r.utf16, appended);
        EXPECT_EQ(appended, "x" + r.cp932) << r.what;
    }
}

TEST(CodePage932, IllFormedUtf8GivesOneQuestionMarkForEachPiece) {
    const struct {
        const char* what;
        std::string utf8, cp932;
        std::size_t unmappable;
    } rows[] = {
        {"stray byte", "a\xff" "b", "a?b", 1},
        {"cut three-byte sequence", "\xe3\x81" "a", "?a", 1},
        {"cut four-byte sequence at the end", "\xf0\x9f\x98", "?", 1},
        {"lone trail bytes", "\x80\xbf", "??", 2},
        {"overlong slash", "\xc0\xaf", "??", 2},
        {"encoded surrogate", "\xed\xa0\x80", "???", 3},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "????", 4},
        {"good character after a bad one", "\xe3\x81\x82\xff\xe3\x81\x82", "\x82\xa0?\x82\xa0",
         1},
        {"control codes keep their values", "\x1a\x1c\x7f", "\x1a\x1c\x7f", 0},
    };
    for (const auto& r : rows) {
        std::size_t lost = 0;
        EXPECT_EQ(Utf8ToCp932(r.utf8, &lost), r.cp932) << r.what;
        EXPECT_EQ(lost, r.unmappable) << r.what;
    }
}

// Random bytes read as UTF-8 give what ICU's UTF-8 reader (U+FFFD for each maximal ill-formed
// piece) followed by the UTF-16 conversion gives, "?" counts included.
TEST(CodePage932, SeededRandomUtf8ConvertsAsIcusReaderWithSubstitution) {
    std::mt19937 rng(8932);
    const unsigned char picks[] = {0xC2, 0xDF, 0xE0, 0xE3, 0xED, 0xEF, 0xF0, 0xF4,
                                   0xF5, 0x80, 0x81, 0x9F, 0xA0, 0xBF, 0xC0, 0x41};
    for (int i = 0; i < 20000; ++i) {
        std::string s(rng() % 12, '\0');
        for (auto& c : s) c = static_cast<char>(rng() % 2 ? rng() % 256 : picks[rng() % 16]);
        std::u16string u(2 * s.size() + 1, u'\0');
        int32_t n = 0;
        UErrorCode err = U_ZERO_ERROR;
        u_strFromUTF8WithSub(u.data(), static_cast<int32_t>(u.size()), &n, s.data(),
                             static_cast<int32_t>(s.size()), 0xFFFD, nullptr, &err);
        ASSERT_TRUE(U_SUCCESS(err)) << i;
        u.resize(static_cast<std::size_t>(n));
        std::size_t lost8 = 0, lost16 = 0;
        ASSERT_EQ(Utf8ToCp932(s, &lost8), Utf16ToCp932(u, &lost16)) << i;
        ASSERT_EQ(lost8, lost16) << i;
    }
}

// Every character of the BMP: the converter's exact mapping wherever it has one; elsewhere
// either "?", counted, or a best fit that is one code page 932 character, or nothing for a
// character the converter leaves out too.  UTF-8 gives the same.
TEST(CodePage932, EveryBmpCharacterKeepsItsExactMappingOrTakesOneCharacter) {
    const IcuReference icu;
    int fitted = 0, lost = 0;
    for (unsigned c = 0; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::u16string u(1, static_cast<char16_t>(c));
        std::size_t count = 0, count8 = 0;
        const std::string got = Utf16ToCp932(u, &count);
        ASSERT_EQ(Utf8ToCp932(Utf8Of(u), &count8), got) << std::hex << c;
        ASSERT_EQ(count8, count) << std::hex << c;
        const std::string exact = icu.FromUtf16(u);
        if (exact != "?" || c == '?') {
            ASSERT_EQ(got, exact) << std::hex << c;
            ASSERT_EQ(count, 0u) << std::hex << c;
        } else if (got == "?" && count == 1) {
            ++lost;
        } else {
            ASSERT_EQ(count, 0u) << std::hex << c;
            if (got.empty()) {
                ASSERT_TRUE(c >= 0x0300 && c <= 0x036F) << std::hex << c; // lone accents
                continue;
            }
            const std::u16string back = Cp932ToUtf16(got);
            ASSERT_EQ(back.size(), 1u) << std::hex << c;
            ASSERT_NE(back[0], u'\uFFFD') << std::hex << c;
            ++fitted;
        }
    }
    // The hundreds of best fits; Hangul and the rarer kanji stay "?".
    EXPECT_GT(fitted, 400);
    EXPECT_GT(lost, 20000);
}

TEST(CodePage932, StandInsForJisX0208HoldOnlyAsciiAndJisX0208) {
    int fitted = 0, lost = 0;
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsCp932LeadByte(static_cast<unsigned char>(lead))) continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            const BytePair j = SjisToJisChar(lead, trail);
            if (trail == 0x7F || IsJisX0208Char(j[0], j[1])) continue;
            const std::string c{static_cast<char>(lead), static_cast<char>(trail)};
            const Cp932StandIn standIn = StandInForJisX0208(c);
            if (standIn.lost) {
                ASSERT_EQ(standIn.text, "?");
                ++lost;
                continue;
            }
            ++fitted;
            for (std::size_t i = 0; i < standIn.text.size(); i += Cp932CharLength(standIn.text, i)) {
                const auto b = static_cast<unsigned char>(standIn.text[i]);
                if (b < 0x80) continue;
                const BytePair sj =
                    SjisToJisChar(b, static_cast<unsigned char>(standIn.text[i + 1]));
                ASSERT_TRUE(IsJisX0208Char(sj[0], sj[1])) << std::hex << lead << ' ' << trail;
            }
        }
    }
    // The NEC row, the Roman numerals and the compatibility kanji of the extensions find a
    // stand-in; most extension kanji and the user-defined area do not.
    EXPECT_GT(fitted, 150);
    EXPECT_GT(lost, 2000);
    EXPECT_EQ(StandInForJisX0208("\x80").text, "?"); // a byte that forms no character
}

TEST(CodePage932, Cp932ToUtf8KeepsMarksAndControlCodes) {
    EXPECT_EQ(Cp932ToUtf8("\x82\xa0\x81\x42"), "\xe3\x81\x82\xe3\x80\x82"); // あ。
    EXPECT_EQ(Cp932ToUtf8("\x1a\x1c\x7f"), "\x1a\x1c\x7f");
}

TEST(Cp932Char, CharacterLengthsAndCells) {
    const struct {
        const char* what;
        std::string text;
        std::vector<std::size_t> lengths; // of each character in turn
        int cells;
    } rows[] = {
        {"ASCII", "ab", {1, 1}, 2},
        {"double-byte pair", "\x82\xa0x", {2, 1}, 3},
        {"second byte may be ASCII", "\x95\x5c", {2}, 2},
        {"lead byte before CR LF stands alone", "\x82\r\n", {1, 1, 1}, 3},
        {"lead byte at the end stands alone", "a\x82", {1, 1}, 2},
        {"half-width katakana is one byte", "\xb1\xb2", {1, 1}, 2},
        {"tab goes to the next stop", "ab\tc", {1, 1, 1, 1}, 9},
        {"tab after a pair", "\x82\xa0\t", {2, 1}, 8},
    };
    for (const auto& r : rows) {
        std::vector<std::size_t> lengths;
        for (std::size_t p = 0; p < r.text.size(); p += lengths.back())
            lengths.push_back(Cp932CharLength(r.text, p));
        EXPECT_EQ(lengths, r.lengths) << r.what;
        EXPECT_EQ(Cp932Cells(r.text), r.cells) << r.what;
    }
}

TEST(CodePage932, Utf16LeBytesEqualTheUnitsWithAMark) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "\x82\xa0" "a\x1a\x7f\x87\x40"; // past one chunk
    const std::u16string units = Cp932ToUtf16(text);
    std::string expected = "\xff\xfe";
    for (const char16_t u : units) {
        expected += static_cast<char>(u & 0xFF);
        expected += static_cast<char>(u >> 8);
    }
    EXPECT_EQ(Cp932ToUtf16LeBytes(text, true), expected);
    EXPECT_EQ(Cp932ToUtf16LeBytes(text, false), expected.substr(2));
    EXPECT_EQ(Cp932ToUtf16LeBytes("", true), "\xff\xfe");
}

TEST(CodePage932, SeededRandomTextsConvertAsTheWholeTextConverterDoes) {
    // Random bytes, stray lead bytes and control codes among them, in every Unicode form; and
    // random UTF-16, lone surrogates and characters code page 932 lacks among them, back.
    const IcuReference icu;
    std::mt19937 rng(3932);
    const unsigned char picks[] = {0x0D, 0x0A, 0x1A, 0x1C, 0x7F, 0x41, 0x5C, 0x82,
                                   0xA0, 0xB1, 0xE0, 0xFC, 0xFD, 0x80, 0x40, 0x9F};
    const char16_t units[] = {0x1A,   0x1C,   0x7F,   0xA5,   0x203E, 0x301C, 0xFF5E,
                              0x2460, 0xD83D, 0xDE00, 0xDC00, 0xAC00, 0x3042, 0xFF71,
                              0x00E9, 0xFFFD, 0x2014, 0x00A0, 0x0301, 0x3099, 0x200B};
    for (int i = 0; i < 5000; ++i) {
        std::string s(rng() % 24, '\0');
        for (auto& c : s) c = static_cast<char>(rng() % 3 ? rng() % 256 : picks[rng() % sizeof picks]);
        const std::u16string expected = icu.ToUtf16(s);
        ASSERT_EQ(Cp932ToUtf16(s), expected) << i;
        ASSERT_EQ(Cp932ToUtf8(s), Utf8Of(expected)) << i;
        std::string le;
        for (const char16_t u : expected) {
            le += static_cast<char>(u & 0xFF);
            le += static_cast<char>(u >> 8);
        }
        ASSERT_EQ(Cp932ToUtf16LeBytes(s, false), le) << i;

        // Back, character by character: the converter's bytes wherever it has a mapping; where
        // it says "?", the character's own conversion (a best fit or "?", checked by the tables
        // above), so that a text converts as its characters do and counts as they count.
        std::u16string u(rng() % 16, u'\0');
        for (auto& c : u)
            c = rng() % 2 ? static_cast<char16_t>(rng() % 0x10000) : units[rng() % std::size(units)];
        std::string expectedBytes;
        std::size_t expectedLost = 0;
        for (std::size_t k = 0; k < u.size();) {
            const std::size_t n =
                U16_IS_LEAD(u[k]) && k + 1 < u.size() && U16_IS_TRAIL(u[k + 1]) ? 2 : 1;
            const std::u16string c = u.substr(k, n);
            k += n;
            const std::string exact = icu.FromUtf16(c);
            if (exact != "?" || c == u"?")
                expectedBytes += exact;
            else
                expectedBytes += Utf16ToCp932(c, &expectedLost);
        }
        std::size_t lost = 0;
        ASSERT_EQ(Utf16ToCp932(u, &lost), expectedBytes) << i;
        ASSERT_EQ(lost, expectedLost) << i;
    }
}

TEST(CodePage932, SeededRandomCharactersRoundTripThroughUtf8AndUtf16) {
    std::mt19937 rng(932);
    int tried = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string c;
        if (rng() % 4 == 0) {
            c = std::string(1, static_cast<char>(0x20 + rng() % 0x5F));
        } else {
            const unsigned lead = rng() % 2 ? 0x81 + rng() % 0x1F : 0xE0 + rng() % 0x0D;
            unsigned trail = 0x40 + rng() % 0xBD;
            if (trail == 0x7F) trail = 0x80;
            c = {static_cast<char>(lead), static_cast<char>(trail)};
        }
        const std::u16string u = Cp932ToUtf16(c);
        ASSERT_EQ(u.size(), 1u);
        if (u[0] == 0xFFFD) continue; // an unassigned cell
        // Some characters stand in two or three cells (NEC row 13, the NEC-selected IBM rows,
        // the IBM rows); only the preferred cell comes back, holding the same character.
        const std::string back = Utf16ToCp932(u);
        ASSERT_EQ(Cp932ToUtf16(back), u);
        ASSERT_EQ(Utf8ToCp932(Cp932ToUtf8(c)), back);
        ++tried;
    }
    EXPECT_GT(tried, 10000);
}

} // namespace
