// Tests of the code page 932 conversions on ICU.
#include "textio/CodePage932.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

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

TEST(CodePage932, MissingCharactersBecomeQuestionMarksWithoutBestFit) {
    EXPECT_EQ(Utf16ToCp932(u"a\u00e9b"), "a?b");      // é: no "e" guessed
    EXPECT_EQ(Utf16ToCp932(u"\u00a5"), "?");          // yen sign: no fallback to 0x5C
    EXPECT_EQ(Utf16ToCp932(u"x\U0001F600y"), "x?y"); // one "?" for a surrogate pair
    EXPECT_EQ(Utf16ToCp932(std::u16string(1, u'\xD800') + u"z"), "?z"); // unpaired
    EXPECT_EQ(Utf8ToCp932("a\xff" "b"), "a?b");       // malformed UTF-8
    EXPECT_EQ(Cp932ToUtf8("\x82\xa0\x81\x42"), "\xe3\x81\x82\xe3\x80\x82"); // あ。
    EXPECT_EQ(Cp932ToUtf8("\x1a\x1c\x7f"), "\x1a\x1c\x7f");
    EXPECT_EQ(Utf8ToCp932("\x1a\x1c\x7f"), "\x1a\x1c\x7f");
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

TEST(CodePage932, SeededRandomTextsConvertAsTheWholeTextConverterDoes) {
    // Random bytes, stray lead bytes and control codes among them, in every Unicode form; and
    // random UTF-16, lone surrogates and characters code page 932 lacks among them, back.
    const IcuReference icu;
    std::mt19937 rng(3932);
    const unsigned char picks[] = {0x0D, 0x0A, 0x1A, 0x1C, 0x7F, 0x41, 0x5C, 0x82,
                                   0xA0, 0xB1, 0xE0, 0xFC, 0xFD, 0x80, 0x40, 0x9F};
    const char16_t units[] = {0x1A, 0x1C, 0x7F, 0xA5, 0x203E, 0x301C, 0xFF5E, 0x2460, 0xD83D,
                              0xDE00, 0xDC00, 0xAC00, 0x3042, 0xFF71, 0x00E9, 0xFFFD};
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

        std::u16string u(rng() % 16, u'\0');
        for (auto& c : u)
            c = rng() % 2 ? static_cast<char16_t>(rng() % 0x10000) : units[rng() % std::size(units)];
        ASSERT_EQ(Utf16ToCp932(u), icu.FromUtf16(u)) << i;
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
