// Tests of encoding detection, the Shift_JIS <-> JIS / EUC-JP converters and line breaks.
#include "textio/Jconvert.h"

#include "textio/CodePage932.h"
#include "textio/Cp932Char.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <random>
#include <string>

using namespace qm;
using namespace std::string_literals;

namespace {

// sample is built from a string literal, which ends at its first zero byte, so a sample with a
// 0x00 in it would need an explicit length. The text in what reaches the failure message, since
// gtest names the cases by index alone.
struct DetectCase {
    const char* what;
    std::string sample;
    KanjiCode expected;
};

// Pads a sample so that a chosen byte lands at a chosen place. The positions named in the cases
// count from 1: ESC $ B takes 3 bytes and Filler(96) another 96, so the 0xFF after them is byte
// 100.
std::string Filler(std::size_t n, char c = 'a') { return std::string(n, c); }

class DetectKanjiCodeTest : public ::testing::TestWithParam<DetectCase> {};

TEST_P(DetectKanjiCodeTest, Classifies) {
    EXPECT_EQ(DetectKanjiCode(GetParam().sample), GetParam().expected) << GetParam().what;
}

// A literal such as "\xff" "cd" is split because a hex escape takes every hex digit that follows
// it; joined, it would be read as one escape that does not fit a char. The same care is needed in
// new rows where a letter a-f or a digit follows an escape.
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
        DetectCase{"ESC ( I is JIS (half-width katakana)", "\x1b(I125", KanjiCode::Jis83},
        DetectCase{"0xFF at 100 beats ESC $ B at 1 (pre-scan)",
                   "\x1b$B" + Filler(96) + "\xff" + Filler(20), KanjiCode::Binary},
        DetectCase{"a control byte 0x01-0x07 decides nothing: ESC $ B after it decides",
                   "\x01" + Filler(96) + "\x1b$B" + Filler(20), KanjiCode::Jis83},
        DetectCase{"EUC-JP with a control byte is EUC-JP", "\x07\xc6\xfc\xcb\xdc\x01z",
                   KanjiCode::Euc},
        DetectCase{"0xFF at 600, scan undecided, is seen by the scan",
                   Filler(599) + "\xff" + Filler(5), KanjiCode::Binary},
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
                   "\xb1\xe5\x01z", KanjiCode::EucOrSjis}));

// The two predicates are independent and may both be true, which leaves the choice to other means.
// 日本 in EUC-JP shows why: read as Shift_JIS, 0xC6 is a half-width katakana, 0xFC 0xCB a lead and
// trail byte, and 0xDC a katakana again, so nothing breaks the structure.
TEST(CouldBeEucOrSjis, TellByTheByteStructure) {
    const struct {
        const char* what;
        std::string sample;
        bool euc, sjis;
    } rows[] = {
        {"髙橋さん。 in Shift_JIS: 0x8B is no EUC-JP byte",
         "\xfb\xfc\x8b\xb4\x82\xb3\x82\xf1\x81\x42\n", false, true},
        {"日本 in EUC-JP: 0xFC is no Shift_JIS second byte before 0xCB 0xDC", "\xc6\xfc\xcb\xdc",
         true, true},
        {"あ in EUC-JP then 0xFD: no Shift_JIS lead", "\xa4\xa2\xfd\xa1", true, false},
        {"JIS X 0212 丂 and あ in EUC-JP, then 0xFE, no Shift_JIS byte", "\x8f\xb0\xa1\xa4\xa2\xfe",
         true, false},
        {"0x8E before a byte that is no katakana", "\x8e\xe0", false, true},
        {"a character cut by the end of the sample", "ab\xc6", true, true},
        {"ASCII", "plain", true, true},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(CouldBeEuc(r.sample), r.euc) << r.what;
        EXPECT_EQ(CouldBeSjis(r.sample), r.sjis) << r.what;
    }
}

// The result is true for EUC-JP and false for Shift_JIS. Each sample here but the ASCII one scores
// under at least one reading.
TEST(ResolveEucOrSjis, CountsHiraganaAndIdeographs) {
    EXPECT_TRUE(ResolveEucOrSjis("\xa4\xa2"));  // あ in EUC-JP, ､｢ in Shift_JIS
    EXPECT_TRUE(ResolveEucOrSjis("\xb1\xb2"));  // ｱｲ in Shift_JIS, 渦 in EUC-JP
    EXPECT_FALSE(ResolveEucOrSjis("abc"));      // a tie at zero is Shift_JIS
    EXPECT_FALSE(ResolveEucOrSjis("\x82\xa0\x82\xa2")); // あい in Shift_JIS
}

// The byte structure cannot settle データ: its six bytes all lie in 0xA1-0xDF, so each is a
// half-width katakana or mark in Shift_JIS, while in pairs they are three full-width characters in
// EUC-JP. The content of the two readings has to decide.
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

// The first two rows begin with the same four bytes, 0xC3 0xDE 0xB0 0xC0, and expect opposite
// answers. What follows tips the balance: more plausible half-width katakana in the first, the
// hiragana 0xA4 0xCE in the second. A change to the weights has to keep both.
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

// In ログイン名 the Shift_JIS reading starts with 0xA5 as a half-width mark, then takes 0xED 0xA5 as
// one pair, and later 0xF3 0xCC as another. The first falls among the NEC-selected kanji, the
// second among the user-defined characters, so neither may add to the Shift_JIS score.
TEST(ResolveEucOrSjis, ExtensionKanjiAndUserCharactersOfTheShiftJisReadingDoNotCount) {
    // EUC-JP katakana read as Shift_JIS run into lead bytes 0xED-0xFC: NEC-selected and IBM
    // extension kanji and user-defined characters, which would outscore the EUC reading.
    EXPECT_TRUE(ResolveEucOrSjis("\xa5\xed\xa5\xb0\xa5\xa4\xa5\xf3\xcc\xbe")); // ログイン名
    // Read as Shift_JIS, this holds one ordinary level-2 pair, 0xE6 0xA1, besides the user-defined
    // 0xF3 0xA5 and 0xF0 0xCA. The ordinary pair may count, and the EUC-JP reading must still win.
    EXPECT_TRUE(ResolveEucOrSjis("\xa5\xe6\xa1\xbc\xa5\xb6\xa5\xa2\xa5\xab\xa5\xa6\xa5\xf3"
                                 "\xa5\xc8\xbe\xf0\xca\xf3")); // ユーザアカウント情報
    // Shift_JIS with an IBM extension kanji (髙) still counts its ordinary kanji.
    EXPECT_FALSE(ResolveEucOrSjis("\xfb\xfc\x8b\xb4\xb1")); // 髙橋ｱ
}

// Covers all 94 x 94 cells, with or without a character assigned, because the functions are pure
// arithmetic and know nothing of the gaps in the table. Whether a cell holds a character is the
// business of IsJisX0208Char.
TEST(JisCharArithmetic, RoundTripsEveryJisX0208Cell) {
    for (unsigned j1 = 0x21; j1 <= 0x7E; ++j1) {
        for (unsigned j2 = 0x21; j2 <= 0x7E; ++j2) {
            const BytePair s = JisToSjisChar(j1, j2);
            const BytePair j = SjisToJisChar(s[0], s[1]);
            ASSERT_EQ(j[0], j1);
            ASSERT_EQ(j[1], j2);
        }
    }
    // Two JIS rows share one Shift_JIS lead byte. Rows 0x23 and 0x24 share 0x82, and the even row
    // takes the upper trail bytes, cell + 0x7E: 0x22 + 0x7E = 0xA0. As static_asserts, these lines
    // also require both functions and the comparison of BytePair to stay constexpr.
    static_assert(JisToSjisChar(0x24, 0x22) == BytePair{0x82, 0xA0}); // あ
    static_assert(SjisToJisChar(0x88, 0x9F) == BytePair{0x30, 0x21}); // 亜
}

struct ConvertCase {
    const char* what;
    // SjisToEuc and SjisToJis are also called with a pointer to a count of losses. For the tables
    // to name them here, the form with one parameter has to be an overload of its own; a default
    // argument would not convert to this pointer type.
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
        ConvertCase{"LF stands inside a run, which goes on after it", JisToSjis,
                    "\x1b$BF|K\\\nF|K\\\x1b(B\nabc\n", "\x93\xfa\x96\x7b\n\x93\xfa\x96\x7b\nabc\n"},
        ConvertCase{"CR LF stands inside a run", JisToSjis, "\x1b$B\r\n", "\r\n"},
        ConvertCase{"a byte cut off by a break stands alone", JisToSjis, "\x1b$B$\r$\"", "$\r\x82\xa0"},
        ConvertCase{"a lone byte at the end is kept as it stands", JisToSjis, "\x1b$B\x24", "\x24"},
        ConvertCase{"a text ending inside a kanji after a whole one", JisToSjis, "\x1b$B\x30\x21\x31", "\x88\x9f\x31"},
        ConvertCase{"text after ESC ( I is half-width katakana", JisToSjis, "\x1b(I125", "\xb1\xb2\xb5"},
        ConvertCase{"ESC ( B ends the katakana; breaks and bytes beyond 0x5F stay", JisToSjis,
                    "\x1b(I1\r\n`\x1b(B1", "\xb1\r\n`1"},
        ConvertCase{"a zero from the arithmetic cuts the text", JisToSjis, "\x1b$B\x9f\x21\x24\x22", ""},
        // EUC-JP to Shift_JIS
        ConvertCase{"ASCII and 0x80 and 0xFF copied", EucToSjis, "a\x80\xff", "a\x80\xff"},
        ConvertCase{"half-width katakana", EucToSjis, "\x8e\xb1", "\xb1"},
        ConvertCase{"日本", EucToSjis, "\xc6\xfc\xcb\xdc", "\x93\xfa\x96\x7b"},
        ConvertCase{"0x8F pairs with the next byte; the third starts anew", EucToSjis, "\x8f\xa2\xaf", "xA\x88\x1f"},
        ConvertCase{"lead byte at the end pairs with 0", EucToSjis, "\xa4", "\x82\x7e"},
        // Shift_JIS to JIS
        ConvertCase{"あ", SjisToJis, "\x82\xa0", "\x1b$B\x24\x22\x1b(B"},
        ConvertCase{"ｶﾞ becomes ガ", SjisToJis, "\xb6\xde", "\x1b$B\x25\x2c\x1b(B"},
        ConvertCase{"ASCII with CR LF unchanged", SjisToJis, "a\r\n", "a\r\n"},
        ConvertCase{"back to ASCII before the break", SjisToJis, "\x82\xa0\r\n", "\x1b$B\x24\x22\x1b(B\r\n"},
        ConvertCase{"~ and \\ after kanji are ASCII, not overline and yen", SjisToJis,
                    "\x93\xfa\x96\x7b ~/bin C:\\tmp", "\x1b$BF|K\\\x1b(B ~/bin C:\\tmp"},
        ConvertCase{"ｳﾞ becomes ヴ", SjisToJis, "\xb3\xde", "\x1b$B\x25\x74\x1b(B"},
        ConvertCase{"ﾎﾟ becomes ポ", SjisToJis, "\xce\xdf", "\x1b$B\x25\x5d\x1b(B"},
        ConvertCase{"ﾜﾞ keeps the mark apart", SjisToJis, "\xdc\xde", "\x1b$B\x25\x6f\x21\x2b\x1b(B"},
        ConvertCase{"a lone sound mark", SjisToJis, "\xdf", "\x1b$B\x21\x2c\x1b(B"},
        ConvertCase{"｡｢｣､･ｰ", SjisToJis, "\xa1\xa2\xa3\xa4\xa5\xb0",
                    "\x1b$B\x21\x23\x21\x56\x21\x57\x21\x22\x21\x26\x21\x3c\x1b(B"},
        ConvertCase{"one run for kanji and kana together", SjisToJis, "\x93\xfa\xb1\x96\x7b",
                    "\x1b$B\x46\x7c\x25\x22\x4b\x5c\x1b(B"},
        // Shift_JIS to EUC-JP
        ConvertCase{"half-width stays half-width", SjisToEuc, "\xb1", "\x8e\xb1"},
        ConvertCase{"日本", SjisToEuc, "\x93\xfa\x96\x7b", "\xc6\xfc\xcb\xdc"},
        ConvertCase{"ASCII", SjisToEuc, "abc\r\n", "abc\r\n"}));

// HankanaToJis reads the katakana at pos and moves pos past what it used: by 2 when it merged a
// sound mark, by 1 otherwise. The caller relies on this to go on at the right byte, so a mark that
// does not combine, as after ｱ, has to be left for the next call.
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

// A CR counts as CR LF only when an LF comes directly after it. A CR that ends the text, or has
// another byte after it, is a break of its own, and later breaks of another kind do not change the
// answer.
TEST(DetectReturn, FirstBreakDecides) {
    EXPECT_EQ(DetectReturn("a\r"), ReturnCr);
    EXPECT_EQ(DetectReturn("a\r\nb\n"), ReturnCrLf);
    EXPECT_EQ(DetectReturn("a\nb\r\n"), ReturnLf);
    EXPECT_EQ(DetectReturn("a\rb"), ReturnCr);
    EXPECT_EQ(DetectReturn(""), ReturnNone);
}

// The form of the first break is the pattern, and each occurrence of it is replaced, even as part
// of a longer break. In the third row the pattern is LF, so the LF of the later CR LF also becomes
// CR LF and the CR before it stays, which gives CR CR LF.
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
    // iconv_open takes the target encoding first and the source second, the same order as this
    // helper's parameters.
    iconv_t cd = iconv_open(to, from);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    // Escape sequences make ISO-2022-JP the longest output. One ASCII byte and one kanji, 3 bytes
    // in CP932, can take 9: the ASCII byte, ESC $ B, the 2 kanji bytes and ESC ( B. Four times the
    // input plus 16 leaves room for that.
    std::string out(in.size() * 4 + 16, '\0');
    char* ip = const_cast<char*>(in.data());
    char* op = out.data();
    std::size_t il = in.size(), ol = out.size();
    EXPECT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<std::size_t>(-1));
    // The call without input writes the sequence that returns the output to its initial state.
    // Without it, ISO-2022-JP text ending in a kanji would lack its last ESC ( B and differ from
    // what SjisToJis writes.
    EXPECT_NE(iconv(cd, nullptr, nullptr, &op, &ol), static_cast<std::size_t>(-1));
    iconv_close(cd);
    // iconv lowers ol by what it writes, so ol is now the unused room and the difference is the
    // length of the output.
    out.resize(out.size() - ol);
    return out;
}

// Whether glibc's iconv reads in, in the encoding from, without an error.
bool IconvReads(const char* from, const std::string& in) {
    iconv_t cd = iconv_open("UTF-8", from);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    // Too little room would also make iconv return -1 and pass for bad input, so the buffer has to
    // be ample for the UTF-8 form.
    std::string out(in.size() * 4 + 16, '\0');
    char* ip = const_cast<char*>(in.data());
    char* op = out.data();
    std::size_t il = in.size(), ol = out.size();
    // A character cut off by the end of the input also gives -1 and counts as an error. The answer
    // is stored first so that the descriptor is closed on either outcome.
    const bool read = iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1) &&
                      iconv(cd, nullptr, nullptr, &op, &ol) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    return read;
}

// Takes the character pairs of code page 932 to JIS by arithmetic and compares IsJisX0208Char with
// whether iconv reads the same cell as EUC-JP. The table is thereby held to what an independent
// reader accepts, including the NEC rows that lie within the 94.
TEST(IsJisX0208Char, HoldsTheCodePage932CharactersThatEucJpReadersRead) {
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsCp932LeadByte(static_cast<unsigned char>(lead))) continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            const BytePair j = SjisToJisChar(lead, trail);
            // The arithmetic returns a pair for any input, so pairs without meaning are dropped
            // first. Lead bytes from 0xF0 up fall past the last row: 0xF0 0x40 gives row 0x7F,
            // which EUC-JP has no two-byte code for.
            if (trail == 0x7F || j[0] < 0x21 || j[0] > 0x7E || Cp932ToUtf16(pair) == u"\uFFFD")
                continue; // no character, or no row of JIS X 0208's 94
            const std::string euc{static_cast<char>(j[0] | 0x80), static_cast<char>(j[1] | 0x80)};
            ASSERT_EQ(IsJisX0208Char(j[0], j[1]), IconvReads("EUC-JP", euc))
                << std::hex << lead << ' ' << trail;
        }
    }
}

TEST(SjisToEucAndJis, WriteAStandInOrAQuestionMarkForWhatJisX0208Lacks) {
    const struct {
        const char* what;
        std::string sjis, euc, jis;
        std::size_t lost;
    } rows[] = {
        {"髙橋: 髙 as 高", "\xfb\xfc\x8b\xb4", "\xb9\xe2\xb6\xb6", "\x1b$B9b66\x1b(B", 0},
        {"NEC-selected 髙 and 﨑 as 高 and 崎", "\xee\xe0\xed\x95", "\xb9\xe2\xba\xea",
         "\x1b$B9b:j\x1b(B", 0},
        {"① ⅰ Ⅰ as 1 i I", "\x87\x40\xfa\x40\x87\x54", "1iI", "1iI", 0},
        {"㈱ as (株), a run of ASCII and kanji", "\x87\x8a", "(\xb3\xf4)", "(\x1b$B3t\x1b(B)", 0},
        {"№ as No after kanji", "\x93\xfa\x87\x82", "\xc6\xfcNo", "\x1b$BF|\x1b(BNo", 0},
        {"∵ of the NEC row as ∵ of row 2", "\x87\x9a", "\xa2\xe8", "\x1b$B\"h\x1b(B", 0},
        {"∑ and 纊 have nothing", "\x87\x94\xed\x40", "??", "??", 2},
        {"a user-defined character", "\xf0\x40", "?", "?", 1},
        {"stray bytes: 0x80, 0xA0, 0xFD", "\x80\xa0\xfd", "???", "???", 3},
        {"a lead byte before a break or at the end", "\x93\r\n\x93", "?\r\n?", "?\r\n?", 2},
        {"an empty cell of row 2", "\x81\xad", "?", "?", 1},
    };
    for (const auto& r : rows) {
        std::size_t lostEuc = 0, lostJis = 0;
        EXPECT_EQ(SjisToEuc(r.sjis, &lostEuc), r.euc) << r.what;
        EXPECT_EQ(SjisToJis(r.sjis, &lostJis), r.jis) << r.what;
        EXPECT_EQ(lostEuc, r.lost) << r.what;
        EXPECT_EQ(lostJis, r.lost) << r.what;
    }
}

// Checks validity alone, not meaning: whatever the input, stray and cut-off bytes included, the
// output must be well formed for a strict reader. Zero bytes are left out too, since the values
// run from 1 to 255.
TEST(ConvertersAgainstIconv, AnyBytesGiveEucJpAndIso2022JpThatIconvReads) {
    // The fixed seed makes each run repeat the same inputs, and the round in the message finds the
    // failing one. The standard fixes the sequence of mt19937 but not the results of its
    // distributions, so plain remainders keep the inputs the same across standard libraries.
    std::mt19937 rng(20261217);
    for (int round = 0; round < 2000; ++round) {
        std::string s(rng() % 60, '\0');
        for (auto& c : s) {
            // Any byte but the ones that shift ISO-2022-JP (ESC, SO, SI), which text passes on
            // as it holds them.
            do
                c = static_cast<char>(1 + rng() % 255);
            while (c == 0x1B || c == 0x0E || c == 0x0F);
        }
        ASSERT_TRUE(IconvReads("EUC-JP", SjisToEuc(s))) << round;
        ASSERT_TRUE(IconvReads("ISO-2022-JP", SjisToJis(s))) << round;
    }
}

// Random text of ASCII, hiragana, katakana and level-1 kanji (all defined in both tables).
std::string RandomSjis(std::mt19937& rng, std::size_t chars, bool halfWidth) {
    std::string s;
    for (std::size_t i = 0; i < chars; ++i) {
        // Kind 3, the half-width katakana, can come up only when halfWidth is set; otherwise the
        // remainder stops at 2.
        const int kind = static_cast<int>(rng() % (halfWidth ? 4 : 3));
        unsigned j1, j2;
        if (kind == 0) {
            s += static_cast<char>(0x20 + rng() % 0x5F);
            if (rng() % 20 == 0) s += "\r\n";
            continue;
        }
        if (kind == 3) {
            // The remainder is 0 to 0x3E, so the byte runs from 0xA1 to 0xDF, the whole half-width
            // range with its punctuation and sound marks.
            s += static_cast<char>(0xA1 + rng() % 0x3F);
            continue;
        }
        if (kind == 1) {
            j1 = 0x24;
            j2 = 0x21 + rng() % 0x53; // ぁ..ん
        } else {
            // The rows stop at 0x30 + 0x16 = 0x46, well short of the end of level 1, whose last
            // row has unassigned cells. Each cell from 0x21 to 0x7E can then be used in every row
            // chosen.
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
        // Half-width katakana survive the way through EUC-JP, where 0x8E stands before each one,
        // so the text must come back byte for byte.
        const std::string withKana = RandomSjis(rng, 1 + rng() % 300, true);
        const std::string euc = SjisToEuc(withKana);
        ASSERT_EQ(euc, Iconv("EUC-JP", "CP932", withKana));
        ASSERT_EQ(EucToSjis(euc), withKana);

        // Half-width katakana are left out here because SjisToJis writes them as full-width ones:
        // 0xB6 0xDE becomes ガ, which JisToSjis cannot turn back into two bytes.
        const std::string plain = RandomSjis(rng, 1 + rng() % 300, false);
        const std::string jis = SjisToJis(plain);
        ASSERT_EQ(jis, Iconv("ISO-2022-JP", "CP932", plain));
        ASSERT_EQ(JisToSjis(jis), plain);
    }
}

// The converters read every byte one rule at a time; these plain loops state the rules, and the
// converters' faster runs must give the same bytes for any input.
std::string EucToSjisByRule(std::string_view s) {
    std::string out;
    // Past the end this yields 0 instead of reading outside the text. A lead byte at the very end
    // therefore pairs with 0: 0xA4 becomes row 0x24, cell 0, and comes out as 0x82 0x7E.
    auto at = [&](std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    for (std::size_t i = 0; i < s.size();) {
        const unsigned b = at(i);
        if (b <= 0x80 || b == 0xFF) {
            out += static_cast<char>(b);
            i += 1;
        } else if (b == 0x8E) {
            // A single shift that ends the text has no katakana to pass on and leaves nothing in
            // the output.
            if (i + 1 < s.size()) out += s[i + 1];
            i += 2;
        } else {
            // There is no check that the bytes form a real character. In 0x8F 0xA2 0xAF the first
            // two become row 0x0F, cell 0x22, and give "xA"; 0xAF then pairs with the 0 past the
            // end and gives 0x88 0x1F.
            const BytePair c = JisToSjisChar(b & 0x7F, at(i + 1) & 0x7F);
            out += {static_cast<char>(c[0]), static_cast<char>(c[1])};
            i += 2;
        }
    }
    return out;
}

// The character of s at i and its JIS X 0208 pair, when it is one of JIS X 0208.
bool JisX0208At(std::string_view s, std::size_t i, BytePair& jis) {
    // This test must come first, because the lines below read the byte at i + 1. A caller may use
    // jis only when the result is true; on false it can be unset or hold a pair that is no
    // character.
    if (Cp932CharLength(s, i) != 2) return false;
    jis = SjisToJisChar(static_cast<unsigned char>(s[i]), static_cast<unsigned char>(s[i + 1]));
    // 0x7F is no trail byte in Shift_JIS, yet the arithmetic would still return a pair for it, so
    // it has to be ruled out separately.
    return static_cast<unsigned char>(s[i + 1]) != 0x7F && IsJisX0208Char(jis[0], jis[1]);
}

// Adds to lost and does not reset it, so the caller sets it to 0 first.
std::string SjisToEucByRule(std::string_view s, std::size_t& lost) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned b = static_cast<unsigned char>(s[i]);
        BytePair c;
        if (b < 0x80) {
            out += static_cast<char>(b);
            i += 1;
        } else if (b >= 0xA1 && b <= 0xDF) {
            out += {'\x8e', static_cast<char>(b)};
            i += 1;
        } else if (JisX0208At(s, i, c)) {
            out += {static_cast<char>(c[0] | 0x80), static_cast<char>(c[1] | 0x80)};
            i += 2;
        } else {
            const std::size_t n = Cp932CharLength(s, i);
            const Cp932StandIn standIn = StandInForJisX0208(s.substr(i, n));
            lost += standIn.lost;
            std::size_t lostInside = 0;
            out += SjisToEucByRule(standIn.text, lostInside);
            EXPECT_EQ(lostInside, 0u); // a stand-in is all JIS X 0208 and ASCII
            i += n;
        }
    }
    return out;
}

std::string JisToSjisByRule(std::string_view s) {
    std::string out;
    // The chosen set lasts until the next escape; line breaks do not reset it.
    enum { Roman, Kanji, Katakana } set = Roman;
    auto at = [&](std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    auto isBreak = [](unsigned b) { return b == '\r' || b == '\n'; };
    for (std::size_t i = 0; i < s.size();) {
        if (at(i) == 0x1B) { // an escape takes the next two bytes
            if (at(i + 1) == 0x24) set = Kanji;
            if (at(i + 1) == 0x28) set = at(i + 2) == 0x49 ? Katakana : Roman;
            i += 3;
        } else if (set == Kanji && i + 1 < s.size() && !isBreak(at(i)) && !isBreak(at(i + 1))) {
            // A pair needs two bytes with no break among them. In 0x24 CR 0x24 0x22 the first 0x24
            // fails that and is copied alone, then the CR is copied, and pairing starts afresh
            // with 0x24 0x22, which gives あ.
            const BytePair c = JisToSjisChar(at(i), at(i + 1));
            out += {static_cast<char>(c[0]), static_cast<char>(c[1])};
            i += 2;
        } else if (set == Katakana && at(i) >= 0x21 && at(i) <= 0x5F) {
            // The 7-bit code lies 0x80 below the Shift_JIS one: 0x31 becomes 0xB1, ｱ.
            out += static_cast<char>(at(i++) + 0x80);
        } else {
            out += s[i++];
        }
    }
    // Text after the first zero byte is dropped. A zero can come from the arithmetic: for 0x9F
    // 0x21 the lead byte wraps round to 0, so the result is empty. When there is no zero, find
    // returns npos and substr keeps the whole text.
    return out.substr(0, out.find('\0'));
}

// Compares the converters with the loops above on input that is mostly malformed, where a fast run
// is most likely to end one byte early or late.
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
            // The first mix gives 0xA1 to 0xFE, which makes long runs of EUC-JP pairs. The second
            // mostly switches between kinds of byte, and the third draws from 1 to 255.
            c = static_cast<char>(mix == 0 ? 0xA1 + r % 0x5E
                                  : mix == 1 ? picks[r % sizeof picks]
                                             : 1 + r % 255);
            // Puts a boundary byte into about one place in 16 under each mix, so that the long
            // runs are also broken in the middle.
            if (rng() % 16 == 0) c = static_cast<char>(picks[rng() % sizeof picks]);
        }
        ASSERT_EQ(EucToSjis(s), EucToSjisByRule(s)) << round;
        std::size_t lost = 0, lostByRule = 0;
        // The counts are compared in a statement of their own, after both calls have finished
        // writing them.
        ASSERT_EQ(SjisToEuc(s, &lost), SjisToEucByRule(s, lostByRule)) << round;
        ASSERT_EQ(lost, lostByRule) << round;
        ASSERT_EQ(JisToSjis(s), JisToSjisByRule(s)) << round;
    }
}

} // namespace
