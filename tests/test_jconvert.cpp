// Tests of encoding detection, the Shift_JIS <-> JIS / EUC-JP converters and line breaks.
#include "textio/Jconvert.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <random>
#include <string>

using namespace qm;
using namespace std::string_literals;

namespace {

struct DetectCase {
    const char* what;
    std::string sample;
    KanjiCode expected;
};

std::string Filler(std::size_t n, char c = 'a') { return std::string(n, c); }

class DetectKanjiCodeTest : public ::testing::TestWithParam<DetectCase> {};

TEST_P(DetectKanjiCodeTest, Classifies) {
    EXPECT_EQ(DetectKanjiCode(GetParam().sample), GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Samples, DetectKanjiCodeTest,
    ::testing::Values(
        DetectCase{"empty", "", KanjiCode::Ascii},
        DetectCase{"one byte, even a lead byte", "\x93", KanjiCode::Ascii},
        DetectCase{"lead byte only at the last position", "abc\x93", KanjiCode::Ascii},
        DetectCase{"plain ASCII", "Hello, world.\r\n", KanjiCode::Ascii},
        DetectCase{"ESC $ B first, whatever follows", "\x1b$B\x93\xfa\xa4\xa2", KanjiCode::Jis83},
        DetectCase{"ESC $ @ is the 1978 designation", "\x1b$@\x30\x21", KanjiCode::Jis78},
        DetectCase{"ESC ( B alone changes nothing", "\x1b(Babc", KanjiCode::Ascii},
        DetectCase{"control byte at 100 beats ESC $ B at 1 (pre-scan)",
                   "\x1b$B" + Filler(96) + "\x01" + Filler(20), KanjiCode::Binary},
        DetectCase{"control byte at 600, scan undecided, is seen by the scan",
                   Filler(599) + "\x01" + Filler(5), KanjiCode::Binary},
        DetectCase{"control byte at 600 after a decision is not seen",
                   "\x93\xfa" + Filler(597) + "\x01" + Filler(5), KanjiCode::Sjis},
        DetectCase{"control byte at the last position is never seen", "abc\x01",
                   KanjiCode::Ascii},
        DetectCase{"0xFF in the window is binary", "ab\xff" "cd", KanjiCode::Binary},
        DetectCase{"half-width katakana then Latin", "\xb1\x61", KanjiCode::Sjis},
        DetectCase{"two half-width katakana: undecided", "\xb1\xb2", KanjiCode::EucOrSjis},
        DetectCase{"EUC-JP 日本", "\xc6\xfc\xcb\xdc", KanjiCode::Euc},
        DetectCase{"Shift_JIS 日本", "\x93\xfa\x96\x7b", KanjiCode::Sjis},
        DetectCase{"0x8E with a katakana byte is undecided", "\x8e\xb1z", KanjiCode::EucOrSjis},
        DetectCase{"0x8E with 0x40 is Shift_JIS", "\x8e\x40z", KanjiCode::Sjis},
        DetectCase{"0xF0-0xFE is EUC-JP", "a\xf5z", KanjiCode::Euc},
        DetectCase{"0xE0-0xEF with 0xFD is EUC-JP", "\xe5\xfdz", KanjiCode::Euc},
        DetectCase{"0xE0-0xEF with 0x80 is Shift_JIS", "\xe5\x80z", KanjiCode::Sjis},
        DetectCase{"look-ahead finds a Shift_JIS lead", "\xb1\xe5\xc1\x88z", KanjiCode::Sjis},
        DetectCase{"look-ahead finds 0xFE", "\xb1\xe5\xc1\xfez", KanjiCode::Euc},
        DetectCase{"look-ahead uses 0x9C, not 0x9F, as its upper bound",
                   "\xb1\xe5\x9e\x41", KanjiCode::EucOrSjis},
        DetectCase{"look-ahead stops below 0x40 and eats that byte",
                   "\xb1\xe5 \x88z", KanjiCode::Sjis},
        DetectCase{"look-ahead stops below 0x40; the byte it ended on is not classified",
                   "\xb1\xe5\x01z", KanjiCode::Binary}));

TEST(ResolveEucOrSjis, CountsHiraganaAndIdeographs) {
    EXPECT_TRUE(ResolveEucOrSjis("\xa4\xa2"));  // あ in EUC-JP, ､｢ in Shift_JIS
    EXPECT_TRUE(ResolveEucOrSjis("\xb1\xb2"));  // ｱｲ in Shift_JIS, 渦 in EUC-JP
    EXPECT_FALSE(ResolveEucOrSjis("abc"));      // a tie at zero is Shift_JIS
    EXPECT_FALSE(ResolveEucOrSjis("\x82\xa0\x82\xa2")); // あい in Shift_JIS
}

TEST(ResolveEucOrSjis, KanaAndSymbolsCountForTheEucReading) {
    // Texts of katakana, symbols or letters of the JIS X 0208 rows and ASCII: no hiragana or
    // ideographs under either reading.
    const struct {
        const char* what;
        std::string sample;
        bool euc;
    } rows[] = {
        {"データ in EUC-JP (half-width ･ﾇ｡ｼ･ｿ in Shift_JIS)", "\xa5\xc7\xa1\xbc\xa5\xbf", true},
        {"ファイル データ in EUC-JP", "\xa5\xd5\xa5\xa1\xa5\xa4\xa5\xeb \xa5\xc7\xa1\xbc\xa5\xbf", true},
        {"ア in EUC-JP", "\xa5\xa2", true},
        {"5 × in EUC-JP", "5 \xa1\xdf", true},
        {"Greek ΑΒ in EUC-JP", "\xa6\xa1\xa6\xa2 alpha beta", true},
        {"Cyrillic ЁЖ in EUC-JP", "\xa7\xa7\xa7\xa8", true},
        {"ｶﾞｲﾄﾞ in Shift_JIS: voiced marks after kana that take them", "\xb6\xde\xb2\xc4\xde",
         false},
        {"no Japanese at all stays Shift_JIS", "abc", false},
    };
    for (const auto& r : rows) EXPECT_EQ(ResolveEucOrSjis(r.sample), r.euc) << r.what;
}

TEST(ResolveEucOrSjis, ReadingsAreWeighedByWhatRealTextHolds) {
    const struct {
        const char* what;
        std::string sample;
        bool euc;
    } rows[] = {
        // Voiced mark after ﾃ, long vowel, small ｧ after ﾌ; the EUC reading is 筑粟 箕荷.
        {"ﾃﾞｰﾀ ﾌｧｲﾙ in Shift_JIS", "\xc3\xde\xb0\xc0 \xcc\xa7\xb2\xd9", false},
        // The same kanji pairs in EUC-JP beside hiragana stay EUC-JP.
        {"筑粟の in EUC-JP", "\xc3\xde\xb0\xc0\xa4\xce", true},
        // 名前 reads as ﾌｾﾁｰ: a long vowel mark alone does not outweigh two kanji.
        {"名前 in EUC-JP", "\xcc\xbe\xc1\xb0", true},
        // Katakana and one hiragana against Shift_JIS level-2 kanji from the trail bytes.
        {"ユーザのホームディレクトリ in EUC-JP",
         "\xa5\xe6\xa1\xbc\xa5\xb6\xa4\xce\xa5\xdb\xa1\xbc\xa5\xe0\xa5\xc7\xa5\xa3\xa5\xec"
         "\xa5\xaf\xa5\xc8\xa5\xea",
         true},
        // Punctuation alone: 、 in EUC-JP is ｡｢ in Shift_JIS.
        {"、 in EUC-JP", "\xa1\xa2", true},
        {"an em dash between ASCII words in EUC-JP", "a \xa1\xbd b", true},
    };
    for (const auto& r : rows) EXPECT_EQ(ResolveEucOrSjis(r.sample), r.euc) << r.what;
}

TEST(ResolveEucOrSjis, ExtensionKanjiAndUserCharactersOfTheShiftJisReadingDoNotCount) {
    // EUC-JP katakana read as Shift_JIS run into lead bytes 0xED-0xFC: NEC-selected and IBM
    // extension kanji and user-defined characters, which would outscore the EUC reading.
    EXPECT_TRUE(ResolveEucOrSjis("\xa5\xed\xa5\xb0\xa5\xa4\xa5\xf3\xcc\xbe")); // ログイン名
    EXPECT_TRUE(ResolveEucOrSjis("\xa5\xe6\xa1\xbc\xa5\xb6\xa5\xa2\xa5\xab\xa5\xa6\xa5\xf3"
                                 "\xa5\xc8\xbe\xf0\xca\xf3")); // ユーザアカウント情報
    // Shift_JIS with an IBM extension kanji (髙) still counts its ordinary kanji.
    EXPECT_FALSE(ResolveEucOrSjis("\xfb\xfc\x8b\xb4\xb1")); // 髙橋ｱ
}

TEST(JisCharArithmetic, RoundTripsEveryJisX0208Cell) {
    for (unsigned j1 = 0x21; j1 <= 0x7E; ++j1) {
        for (unsigned j2 = 0x21; j2 <= 0x7E; ++j2) {
            const BytePair s = JisToSjisChar(j1, j2);
            const BytePair j = SjisToJisChar(s[0], s[1]);
            ASSERT_EQ(j[0], j1);
            ASSERT_EQ(j[1], j2);
        }
    }
    static_assert(JisToSjisChar(0x24, 0x22) == BytePair{0x82, 0xA0}); // あ
    static_assert(SjisToJisChar(0x88, 0x9F) == BytePair{0x30, 0x21}); // 亜
}

struct ConvertCase {
    const char* what;
    std::string (*convert)(std::string_view);
    std::string in;
    std::string out;
};

class ConverterTest : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConverterTest, Converts) {
    EXPECT_EQ(GetParam().convert(GetParam().in), GetParam().out) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConverterTest,
    ::testing::Values(
        // JIS to Shift_JIS
        ConvertCase{"a kanji run", JisToSjis, "\x1b$B\x24\x22\x1b(B", "\x82\xa0"},
        ConvertCase{"escape at the end gives nothing", JisToSjis, "ab\x1b$B", "ab"},
        ConvertCase{"1978 designation and JIS Roman", JisToSjis, "\x1b$@\x30\x21\x1b(Jx", "\x88\x9fx"},
        ConvertCase{"a line break inside a run is paired", JisToSjis, "\x1b$B\r\n", "w)"},
        ConvertCase{"a lone byte at the end is kept as it stands", JisToSjis, "\x1b$B\x24", "\x24"},
        ConvertCase{"a text ending inside a kanji after a whole one", JisToSjis, "\x1b$B\x30\x21\x31", "\x88\x9f\x31"},
        ConvertCase{"text after ESC ( I is copied as 7-bit bytes", JisToSjis, "\x1b(I\x31", "\x31"},
        ConvertCase{"a zero from the arithmetic cuts the text", JisToSjis, "\x1b$B\x9f\x21\x24\x22", ""},
        // EUC-JP to Shift_JIS
        ConvertCase{"ASCII and 0x80 and 0xFF copied", EucToSjis, "a\x80\xff", "a\x80\xff"},
        ConvertCase{"half-width katakana", EucToSjis, "\x8e\xb1", "\xb1"},
        ConvertCase{"日本", EucToSjis, "\xc6\xfc\xcb\xdc", "\x93\xfa\x96\x7b"},
        ConvertCase{"0x8F pairs with the next byte; the third starts anew", EucToSjis, "\x8f\xa2\xaf", "xA\x88\x1f"},
        ConvertCase{"lead byte at the end pairs with 0", EucToSjis, "\xa4", "\x82\x7e"},
        // Shift_JIS to JIS
        ConvertCase{"あ", SjisToJis, "\x82\xa0", "\x1b$B\x24\x22\x1b(J"},
        ConvertCase{"ｶﾞ becomes ガ", SjisToJis, "\xb6\xde", "\x1b$B\x25\x2c\x1b(J"},
        ConvertCase{"ASCII with CR LF unchanged", SjisToJis, "a\r\n", "a\r\n"},
        ConvertCase{"back to Roman before the break", SjisToJis, "\x82\xa0\r\n", "\x1b$B\x24\x22\x1b(J\r\n"},
        ConvertCase{"ｳﾞ becomes ヴ", SjisToJis, "\xb3\xde", "\x1b$B\x25\x74\x1b(J"},
        ConvertCase{"ﾎﾟ becomes ポ", SjisToJis, "\xce\xdf", "\x1b$B\x25\x5d\x1b(J"},
        ConvertCase{"ﾜﾞ keeps the mark apart", SjisToJis, "\xdc\xde", "\x1b$B\x25\x6f\x21\x2b\x1b(J"},
        ConvertCase{"a lone sound mark", SjisToJis, "\xdf", "\x1b$B\x21\x2c\x1b(J"},
        ConvertCase{"｡｢｣､･ｰ", SjisToJis, "\xa1\xa2\xa3\xa4\xa5\xb0",
                    "\x1b$B\x21\x23\x21\x56\x21\x57\x21\x22\x21\x26\x21\x3c\x1b(J"},
        ConvertCase{"one run for kanji and kana together", SjisToJis, "\x93\xfa\xb1\x96\x7b",
                    "\x1b$B\x46\x7c\x25\x22\x4b\x5c\x1b(J"},
        // Shift_JIS to EUC-JP
        ConvertCase{"half-width stays half-width", SjisToEuc, "\xb1", "\x8e\xb1"},
        ConvertCase{"日本", SjisToEuc, "\x93\xfa\x96\x7b", "\xc6\xfc\xcb\xdc"},
        ConvertCase{"ASCII", SjisToEuc, "abc\r\n", "abc\r\n"}));

TEST(HankanaToJis, CombinesMarksOnlyWhereTheyBelong) {
    struct Row {
        std::string text;
        BytePair expected;
        std::size_t posAfter;
    } rows[] = {
        {"\xb6\xde", {0x25, 0x2c}, 2}, // ｶﾞ -> ガ, mark used
        {"\xc4\xde", {0x25, 0x49}, 2}, // ﾄﾞ -> ド
        {"\xca\xdf", {0x25, 0x51}, 2}, // ﾊﾟ -> パ
        {"\xb1\xde", {0x25, 0x22}, 1}, // ｱﾞ: mark left for the caller
        {"\xb6", {0x25, 0x2b}, 1},     // ｶ at the end
        {"\xa6", {0x25, 0x72}, 1},     // ｦ
        {"\xaf", {0x25, 0x43}, 1},     // small ｯ
    };
    for (const auto& r : rows) {
        std::size_t pos = 0;
        EXPECT_EQ(HankanaToJis(r.text, pos), r.expected);
        EXPECT_EQ(pos, r.posAfter);
    }
}

TEST(DetectReturn, FirstBreakDecides) {
    EXPECT_EQ(DetectReturn("a\r"), ReturnCr);
    EXPECT_EQ(DetectReturn("a\r\nb\n"), ReturnCrLf);
    EXPECT_EQ(DetectReturn("a\nb\r\n"), ReturnLf);
    EXPECT_EQ(DetectReturn("a\rb"), ReturnCr);
    EXPECT_EQ(DetectReturn(""), ReturnNone);
}

TEST(ConvertReturn, ReplacesTheFirstBreaksKindOnly) {
    const struct {
        std::string in;
        int target;
        std::string out;
    } rows[] = {
        {"abc", ReturnLf, "abc"},                      // no break: unchanged
        {"a\r\nb\nc", ReturnCrLf, "a\r\nb\nc"},        // first break has the target form
        {"a\nb\r\nc", ReturnCrLf, "a\r\nb\r\r\nc"},    // LF -> CR LF, also inside CR LF
        {"a\r\nb\rc\r\n", ReturnLf, "a\nb\rc\n"},      // a lone CR stays
        {"a\rb\r\n", ReturnLf, "a\nb\n\n"},            // every CR is a CR break
        {"a\r\n", 7, "a\r\n"},                         // no such target
    };
    for (const auto& r : rows) EXPECT_EQ(ConvertReturn(r.in, r.target), r.out) << r.in;
}

// glibc's iconv as an independent reference for EUC-JP and ISO-2022-JP.
std::string Iconv(const char* to, const char* from, const std::string& in) {
    iconv_t cd = iconv_open(to, from);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string out(in.size() * 4 + 16, '\0');
    char* ip = const_cast<char*>(in.data());
    char* op = out.data();
    std::size_t il = in.size(), ol = out.size();
    EXPECT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<std::size_t>(-1));
    EXPECT_NE(iconv(cd, nullptr, nullptr, &op, &ol), static_cast<std::size_t>(-1));
    iconv_close(cd);
    out.resize(out.size() - ol);
    return out;
}

// Random text of ASCII, hiragana, katakana and level-1 kanji (all defined in both tables).
std::string RandomSjis(std::mt19937& rng, std::size_t chars, bool halfWidth) {
    std::string s;
    for (std::size_t i = 0; i < chars; ++i) {
        const int kind = static_cast<int>(rng() % (halfWidth ? 4 : 3));
        unsigned j1, j2;
        if (kind == 0) {
            s += static_cast<char>(0x20 + rng() % 0x5F);
            if (rng() % 20 == 0) s += "\r\n";
            continue;
        }
        if (kind == 3) {
            s += static_cast<char>(0xA1 + rng() % 0x3F);
            continue;
        }
        if (kind == 1) {
            j1 = 0x24;
            j2 = 0x21 + rng() % 0x53; // ぁ..ん
        } else {
            j1 = 0x30 + rng() % 0x17; // rows 16-38
            j2 = 0x21 + rng() % 0x5E;
        }
        const BytePair c = JisToSjisChar(j1, j2);
        s += static_cast<char>(c[0]);
        s += static_cast<char>(c[1]);
    }
    return s;
}

TEST(ConvertersAgainstIconv, SeededRandomText) {
    std::mt19937 rng(20261215);
    for (int round = 0; round < 200; ++round) {
        const std::string withKana = RandomSjis(rng, 1 + rng() % 300, true);
        const std::string euc = SjisToEuc(withKana);
        ASSERT_EQ(euc, Iconv("EUC-JP", "CP932", withKana));
        ASSERT_EQ(EucToSjis(euc), withKana);

        const std::string plain = RandomSjis(rng, 1 + rng() % 300, false);
        std::string reference = Iconv("ISO-2022-JP", "CP932", plain);
        // iconv returns to ASCII (ESC ( B); this program returns to JIS Roman (ESC ( J).
        for (std::size_t i; (i = reference.find("\x1b(B")) != std::string::npos;)
            reference[i + 2] = 'J';
        const std::string jis = SjisToJis(plain);
        ASSERT_EQ(jis, reference);
        ASSERT_EQ(JisToSjis(jis), plain);
    }
}

// The converters read every byte one rule at a time; these plain loops state the rules, and the
// converters' faster runs must give the same bytes for any input.
std::string EucToSjisByRule(std::string_view s) {
    std::string out;
    auto at = [&](std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    for (std::size_t i = 0; i < s.size();) {
        const unsigned b = at(i);
        if (b <= 0x80 || b == 0xFF) {
            out += static_cast<char>(b);
            i += 1;
        } else if (b == 0x8E) {
            if (i + 1 < s.size()) out += s[i + 1];
            i += 2;
        } else {
            const BytePair c = JisToSjisChar(b & 0x7F, at(i + 1) & 0x7F);
            out += {static_cast<char>(c[0]), static_cast<char>(c[1])};
            i += 2;
        }
    }
    return out;
}

std::string SjisToEucByRule(std::string_view s) {
    std::string out;
    auto at = [&](std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    for (std::size_t i = 0; i < s.size();) {
        const unsigned b = at(i);
        if (b < 0x80) {
            out += static_cast<char>(b);
            i += 1;
        } else if (b >= 0xA1 && b <= 0xDF) {
            out += {'\x8e', static_cast<char>(b)};
            i += 1;
        } else {
            const BytePair c = SjisToJisChar(b, at(i + 1));
            out += {static_cast<char>(c[0] | 0x80), static_cast<char>(c[1] | 0x80)};
            i += 2;
        }
    }
    return out;
}

std::string JisToSjisByRule(std::string_view s) {
    std::string out;
    bool kanji = false;
    auto at = [&](std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    for (std::size_t i = 0; i < s.size();) {
        if (at(i) == 0x1B) { // an escape takes the next two bytes
            if (at(i + 1) == 0x24) kanji = true;
            if (at(i + 1) == 0x28) kanji = false;
            i += 3;
        } else if (kanji && i + 1 < s.size()) {
            const BytePair c = JisToSjisChar(at(i), at(i + 1));
            out += {static_cast<char>(c[0]), static_cast<char>(c[1])};
            i += 2;
        } else {
            out += s[i++];
        }
    }
    return out.substr(0, out.find('\0'));
}

TEST(ConvertersByRule, SeededRandomBytes) {
    std::mt19937 rng(20261216);
    // Bytes that start or end runs: ESC and its designations, the EUC single shift, lead bytes
    // of both kinds, half-width katakana, CR and LF, bytes at the edges of the ranges.
    const unsigned char picks[] = {0x1B, 0x24, 0x28, 0x42, 0x4A, 0x8E, 0x8F, 0x80, 0xA0, 0xA1,
                                   0xDF, 0xE0, 0xFC, 0xFE, 0xFF, 0x0D, 0x0A, 0x41, 0x81, 0x9F};
    for (int round = 0; round < 4000; ++round) {
        std::string s(rng() % 80, '\0');
        const int mix = static_cast<int>(rng() % 3); // mostly high bytes, mostly picks, any
        for (auto& c : s) {
            const unsigned r = rng();
            c = static_cast<char>(mix == 0 ? 0xA1 + r % 0x5E
                                  : mix == 1 ? picks[r % sizeof picks]
                                             : 1 + r % 255);
            if (rng() % 16 == 0) c = static_cast<char>(picks[rng() % sizeof picks]);
        }
        ASSERT_EQ(EucToSjis(s), EucToSjisByRule(s)) << round;
        ASSERT_EQ(SjisToEuc(s), SjisToEucByRule(s)) << round;
        ASSERT_EQ(JisToSjis(s), JisToSjisByRule(s)) << round;
    }
}

} // namespace
