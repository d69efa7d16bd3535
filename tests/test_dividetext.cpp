// Tests of the sentence divider: cutting, marker lines, matching whole UTF-8 characters.
#include "divide/DivideText.h"
#include "divide/DivisionStream.h"
#include "textio/CharRule.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace qm;

namespace {

using Lines = std::vector<std::string>;

// UTF-8 byte literals.
const std::string kHare = "\xe4\xbb\x8a\xe6\x97\xa5\xe3\x81\xaf\xe6\x99\xb4\xe3\x82\x8c\xe3\x80\x82"; // 今日は晴れ。
const std::string kAme = "\xe6\x98\x8e\xe6\x97\xa5\xe3\x81\xaf\xe9\x9b\xa8\xe3\x80\x82"; // 明日は雨。
const std::string kAsu = "\xe6\x98\x8e\xe6\x97\xa5";                 // 明日
const std::string kMaru = "\xe3\x80\x82";                             // 。
const std::string kHyo = "\xe8\xa1\xa8";                              // 表
const std::string kAcute = "\xcc\x81";                                 // U+0301, a combining mark

DelimiterList Only(std::initializer_list<std::string> ds) {
    DelimiterList list;
    std::size_t i = 0;
    for (const auto& d : ds) list[i++] = d;
    return list;
}

Lines Divide(const std::string& text, const DelimiterList& d, bool markers) {
    LineList out;
    DivideText(text, out, d, markers);
    return out.Lines();
}

struct DivideCase {
    const char* what;
    std::string text;
    DelimiterList delimiters;
    bool markers;
    Lines expected;
};

class DivideTextTest : public ::testing::TestWithParam<DivideCase> {};

TEST_P(DivideTextTest, GivesTheSentenceLines) {
    const auto& c = GetParam();
    EXPECT_EQ(Divide(c.text, c.delimiters, c.markers), c.expected) << c.what;
}

// The divided text is the lines joined, each followed by CR LF.
TEST_P(DivideTextTest, DividedTextIsTheLinesJoined) {
    const auto& c = GetParam();
    std::string joined;
    for (const auto& line : c.expected) joined += line + "\r\n";
    EXPECT_EQ(DividedText(c.text, c.delimiters, c.markers), joined) << c.what;
}

const DelimiterList A = DefaultDelimitersA();
const DelimiterList B = DefaultDelimitersB();
const std::string P1 = "= Par(1)==============";
const std::string P2 = "= Par(2)==============";

INSTANTIATE_TEST_SUITE_P(
    Examples, DivideTextTest,
    ::testing::Values(
        DivideCase{"empty text gives one empty line", "", A, true, {""}},
        DivideCase{"no delimiter, no break: one line", "No stop here", A, true,
                   {"No stop here"}},
        DivideCase{"the earliest delimiter of any kind cuts", "Is it? Yes. Go! Now", A, false,
                   {"Is it? ", "Yes. ", "Go! ", "Now"}},
        DivideCase{"a later list entry still cuts", "Wait; then stop", A, false,
                   {"Wait; ", "then stop"}},
        DivideCase{"a second space starts the next line", "A.  B", A, false, {"A. ", " B"}},
        DivideCase{"a text ending in a delimiter ends with an empty line", kHare + kAme, B,
                   false, {kHare, kAme, ""}},
        DivideCase{"line breaks stay, without markers", "One.\r\nTwo. Three", A, false,
                   {"One.", "Two. ", "Three"}},
        DivideCase{"a marker after each source line", "One.\r\nTwo. Three", A, true,
                   {"One.", P1, "Two. ", "Three"}},
        DivideCase{"a delimiter before a break leaves an empty line", kHare + "\r\n" + kAsu, B,
                   false, {kHare, "", kAsu}},
        DivideCase{"the same with a marker", kHare + "\r\n" + kAsu + kMaru, B, true,
                   {kHare, "", P1, kAsu + kMaru, ""}},
        DivideCase{"an empty source line gets its own marker", "P1\r\n\r\nP2", A, true,
                   {"P1", P1, "", P2, "P2"}},
        DivideCase{"a final break gives a last marker and an empty line", "a\r\n", A, true,
                   {"a", P1, ""}},
        DivideCase{"a delimiter never matches inside a character", kAsu + kMaru + "x",
                   Only({"\x97\xa5"}), false, {kAsu + kMaru + "x"}},
        DivideCase{"a three-byte delimiter cuts after its second byte", "xabcy",
                   Only({"abc"}), false, {"xab", "cy"}},
        DivideCase{"a one-byte delimiter takes the next character", "a.bc", Only({"."}),
                   false, {"a.b", "c"}},
        DivideCase{"a delimiter inside marker lines cuts them too", "x\r\ny", Only({"= "}),
                   true, {"x", "= ", "Par(1)==============", "y"}},
        DivideCase{"repeated delimiters behave like one", "a. b. c", Only({". ", ". "}), false,
                   {"a. ", "b. ", "c"}},
        DivideCase{"empty boxes never match", "a. b", Only({"", "", ". "}), false,
                   {"a. ", "b"}},
        DivideCase{"no delimiters at all keep the text", "a. b\r\nc", Only({}), false,
                   {"a. b", "c"}},
        DivideCase{"a cut never splits a double-byte character", "a." + kHyo + "b",
                   Only({"."}), false, {"a." + kHyo, "b"}},
        DivideCase{"a cut never splits CR LF", "a.\r\nb", Only({"."}), false, {"a.", "", "b"}},
        DivideCase{"a one-byte delimiter at the very end", "a.", Only({"."}), false,
                   {"a.", ""}},
        DivideCase{"matching is byte for byte, case kept", "A. a. ", Only({"a. "}), false,
                   {"A. a.", " "}},
        // Other scripts' punctuation, each a wide character of its own.
        DivideCase{"Chinese full stop, exclamation, question mark and semicolon",
                   "\xe4\xbd\xa0\xe5\xa5\xbd\xe3\x80\x82\xe4\xbb\x8a\xe5\xa4\xa9\xef\xbc\x81\xe5\x90\x97"
                   "\xef\xbc\x9f\xe6\x98\xaf\xef\xbc\x9b\xe7\x9a\x84", // 你好。今天！吗？是；的
                   Only({"\xe3\x80\x82", "\xef\xbc\x81", "\xef\xbc\x9f", "\xef\xbc\x9b"}), false,
                   {"\xe4\xbd\xa0\xe5\xa5\xbd\xe3\x80\x82", "\xe4\xbb\x8a\xe5\xa4\xa9\xef\xbc\x81",
                    "\xe5\x90\x97\xef\xbc\x9f", "\xe6\x98\xaf\xef\xbc\x9b", "\xe7\x9a\x84"}},
        DivideCase{"Korean with the Western stops", // 안녕. 감사! 네
                   "\xec\x95\x88\xeb\x85\x95. \xea\xb0\x90\xec\x82\xac! \xeb\x84\xa4", A, false,
                   {"\xec\x95\x88\xeb\x85\x95. ", "\xea\xb0\x90\xec\x82\xac! ", "\xeb\x84\xa4"}},
        DivideCase{"Spanish inverted marks", "\xc2\xbfQu\xc3\xa9? \xc2\xa1S\xc3\xad! Vale", // ¿Qué? ¡Sí!
                   A, false, {"\xc2\xbfQu\xc3\xa9? ", "\xc2\xa1S\xc3\xad! ", "Vale"}},
        DivideCase{"an accented letter as a delimiter cuts right after it", "caf\xc3\xa9s",
                   Only({"\xc3\xa9"}), false, {"caf\xc3\xa9", "s"}},
        DivideCase{"an emoji delimiter", "ok\xf0\x9f\x98\x80then", Only({"\xf0\x9f\x98\x80"}),
                   false, {"ok\xf0\x9f\x98\x80", "then"}},
        // Combining marks stay with the character before them.
        DivideCase{"marks after a wide delimiter stay with it", "x" + kMaru + kAcute + kAcute + "y",
                   B, false, {"x" + kMaru + kAcute + kAcute, "y"}},
        DivideCase{"a one-byte delimiter takes the next letter with its marks",
                   "a.e" + kAcute + "b", Only({"."}), false, {"a.e" + kAcute, "b"}},
        DivideCase{"a delimiter made of a letter and its mark", "cafe" + kAcute + "s",
                   Only({"e" + kAcute}), false, {"cafe" + kAcute, "s"}},
        // Wide delimiters next to wide text, and one of two wide characters.
        DivideCase{"a wide delimiter between wide characters", kHare + kAme, Only({kMaru}), false,
                   {kHare, kAme, ""}},
        DivideCase{"a two-character delimiter cuts after its first wide character",
                   "\xe3\x81\xaf\xe3\x81\x84\xe3\x80\x82\xe3\x80\x8d\xe3\x81\xa8", // はい。」と
                   Only({"\xe3\x80\x82\xe3\x80\x8d"}), false,
                   {"\xe3\x81\xaf\xe3\x81\x84\xe3\x80\x82", "\xe3\x80\x8d\xe3\x81\xa8"}},
        DivideCase{"half-width katakana are narrow: the next character goes with them",
                   "\xef\xbd\xb1\xef\xbd\xa1\xef\xbd\xb2\xef\xbd\xb3", // ｱ｡ｲｳ
                   Only({"\xef\xbd\xa1"}), false,
                   {"\xef\xbd\xb1\xef\xbd\xa1\xef\xbd\xb2", "\xef\xbd\xb3"}}));

TEST(EarliestDelimiter, SmallestPositivePosition) {
    EXPECT_EQ(EarliestDelimiter({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 0);
    EXPECT_EQ(EarliestDelimiter({5, 0, 3, 0, 0, 0, 0, 0, 0, 9}), 3);
    EXPECT_EQ(EarliestDelimiter({0, 0, 0, 0, 0, 0, 0, 0, 0, 4}), 4);
}

TEST(MarkerLine, HasTheNumberWithoutPadding) {
    EXPECT_EQ(MarkerLine(3), "= Par(3)==============");
    EXPECT_EQ(MarkerLine(10), "= Par(10)==============");
}

TEST(DivideText, AppendsToWhatTheListHolds) {
    LineList lines{"kept"};
    DivideText("a. b", lines, A, false);
    EXPECT_EQ(lines.Lines(), (Lines{"kept", "a. ", "b"}));
}

// The pieces of text between the cuts.
std::vector<std::string> Pieces(const std::string& text, const std::vector<std::size_t>& cuts) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (const std::size_t c : cuts) {
        pieces.push_back(text.substr(start, c - start));
        start = c;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// The length of the UTF-8 character at p: a well-formed sequence, or one byte.
std::size_t CharLen(const std::string& s, std::size_t p) {
    const unsigned char b = static_cast<unsigned char>(s[p]);
    const std::size_t n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b <= 0xDF ? 2 : 1;
    if (n == 1 || p + n > s.size()) return 1;
    char32_t c = b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char t = static_cast<unsigned char>(s[p + k]);
        if ((t & 0xC0) != 0x80) return 1;
        c = c << 6 | (t & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    return c < least[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? 1 : n;
}

// Whether the character at p is a combining mark.
bool IsMark(const std::string& s, std::size_t p) {
    return p < s.size() && CharLen(s, p) > 1 && CodePointCells(Utf8CodePointAt(s, p)) == 0;
}

// The divider step by step as the algorithm reads: search every delimiter afresh in the rest
// of the text, parsing characters from the start of the rest, and cut at the earliest: after
// a wide first character, else after the character that follows (CR LF as one), then past
// the combining marks.
std::vector<std::string> ReferencePieces(std::string work, const DelimiterList& ds) {
    auto narrow = [&](std::size_t p) {
        if (CharLen(work, p) == 1) return true;
        const char32_t c = Utf8CodePointAt(work, p);
        return c == 0x80 || (c >= 0xFF61 && c <= 0xFF9F) || (c >= 0xF8F0 && c <= 0xF8F3);
    };
    std::vector<std::string> pieces;
    for (;;) {
        std::array<int, 10> pos{};
        for (std::size_t k = 0; k < 10; ++k) {
            if (ds[k].empty()) continue;
            for (std::size_t p = 0; p < work.size(); p += CharLen(work, p)) {
                if (work.compare(p, ds[k].size(), ds[k]) == 0) {
                    pos[k] = static_cast<int>(p) + 1;
                    break;
                }
            }
        }
        const int first = EarliestDelimiter(pos);
        if (first == 0) break;
        const std::size_t o = static_cast<std::size_t>(first) - 1;
        std::size_t cut = o + CharLen(work, o);
        if (narrow(o) && cut < work.size())
            cut += work.compare(cut, 2, "\r\n") == 0 ? 2 : CharLen(work, cut);
        while (IsMark(work, cut)) cut += CharLen(work, cut);
        pieces.push_back(work.substr(0, cut));
        work.erase(0, cut);
    }
    pieces.push_back(work);
    return pieces;
}

TEST(DivisionCuts, AgreesWithTheStepByStepReferenceOnRandomText) {
    // 。 あ ｱ 表 é 😀 한, a combining mark, and the pieces of broken characters.
    std::mt19937 rng(4242);
    const std::string alphabet[] = {"a", " ", ".", "\r\n", "\xe3\x80\x82", "\xe3\x81\x82",
                                    "B", "\xe3", "\xef\xbd\xb1", "?", "\xe8\xa1\xa8", "\r",
                                    "\xc3\xa9", "\xf0\x9f\x98\x80", "\xed\x95\x9c", kAcute,
                                    "\x80"};
    const std::size_t n = std::size(alphabet);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (int i = static_cast<int>(rng() % 40); i > 0; --i) text += alphabet[rng() % n];
        DelimiterList ds;
        for (int k = static_cast<int>(rng() % 4); k > 0; --k) {
            std::string d;
            for (int i = 1 + static_cast<int>(rng() % 3); i > 0; --i) d += alphabet[rng() % n];
            ds[rng() % 10] = d;
        }
        const std::vector<std::size_t> cuts = DivisionCuts(text, ds);
        ASSERT_EQ(Pieces(text, cuts), ReferencePieces(text, ds)) << "round " << round;
        // No cut inside a character, nor before a combining mark.
        std::vector<bool> boundary(text.size() + 1, false);
        for (std::size_t p = 0; p < text.size(); p += CharLen(text, p)) boundary[p] = true;
        boundary[text.size()] = true;
        for (const std::size_t cut : cuts) {
            ASSERT_TRUE(boundary[cut]) << "round " << round << " cut " << cut;
            ASSERT_FALSE(IsMark(text, cut)) << "round " << round << " cut " << cut;
        }
    }
}

// Long delimiters are followed through the text instead of compared in place.  Texts built of
// the delimiters' own pieces give overlapping and nearly complete occurrences, occurrences
// inside double-byte characters, and delimiters of every length around the switch-over.
TEST(DivisionCuts, LongDelimitersAgreeWithTheReferenceOnRandomText) {
    std::mt19937 rng(917);
    const std::string alphabet[] = {"a", "b", "\r\n", "\xe3\x80\x82", "\xe3\x81\x82", "\xe3", "."};
    for (int round = 0; round < 1000; ++round) {
        // Half the rounds use "a" and "b" alone, whose strings have nested borders.
        const std::size_t letters = round % 2 == 0 ? 2 : 7;
        DelimiterList ds;
        std::vector<std::string> used;
        for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k) {
            // A short unit repeated, then a few random bytes: long borders, many near misses.
            std::string unit, d;
            for (int i = 1 + static_cast<int>(rng() % 5); i > 0; --i)
                unit += alphabet[rng() % letters];
            const std::size_t length = 1 + rng() % 40;
            while (d.size() < length) d += unit;
            for (int i = static_cast<int>(rng() % 4); i > 0; --i) d += alphabet[rng() % letters];
            ds[rng() % 10] = d;
            used.push_back(d);
        }
        std::string text;
        for (int i = static_cast<int>(rng() % 24); i > 0; --i) {
            const std::string& d = used[rng() % used.size()];
            switch (rng() % 3) {
            case 0: text += d; break;
            case 1: text += d.substr(0, rng() % (d.size() + 1)); break;
            default: text += alphabet[rng() % letters];
            }
        }
        ASSERT_EQ(Pieces(text, DivisionCuts(text, ds)), ReferencePieces(text, ds))
            << "round " << round;
    }
}

TEST(DivisionCuts, ALongDelimiterOverALongRun) {
    const std::string delimiter = std::string(20000, 'a') + "b";
    const std::string text = std::string(100000, 'a') + "b" + std::string(100000, 'a');
    EXPECT_EQ(DivisionCuts(text, Only({delimiter})), (std::vector<std::size_t>{80002}));
    EXPECT_EQ(DivisionCuts(text, Only({delimiter + "a"})), (std::vector<std::size_t>{80002}));
    EXPECT_TRUE(DivisionCuts(text, Only({delimiter + "b"})).empty());
    // Back-to-back occurrences of a periodic delimiter: each cut comes two bytes on.
    EXPECT_EQ(DivisionCuts(std::string(40, 'a'), Only({std::string(36, 'a')})),
              (std::vector<std::size_t>{2, 4, 6}));
}

// The lines a DivisionStream hands out.
std::vector<std::string> Streamed(const std::string& text, const DelimiterList& ds, bool markers,
                                  std::size_t window) {
    DivisionStream stream(text, ds, markers, window);
    std::vector<std::string> lines;
    std::string_view line;
    while (stream.Next(line)) lines.emplace_back(line);
    EXPECT_FALSE(stream.Next(line)); // and stays ended
    return lines;
}

// The streamed division works on a window of the working text at a time: cuts, line breaks,
// marker lines and delimiter occurrences (short ones and those followed by a cursor, and ones
// holding CR LF or a marker's bytes) fall across the windows' edges, in windows as small as one
// byte.  It must give the lines of the whole-text division.
TEST(DivisionStream, GivesTheLinesOfTheWholeTextDivision) {
    std::mt19937 rng(1612);
    const std::string alphabet[] = {"a", " ", ".", "\r\n", "\xe3\x80\x82", "\xe3\x81\x82", "B",
                                    "\xe3", "\xef\xbd\xb1", "?", "\r", "= Par(", "=", "\r\n\r\n",
                                    kAcute, "\xf0\x9f\x98\x80"};
    const std::size_t n = std::size(alphabet);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (int i = static_cast<int>(rng() % 60); i > 0; --i) text += alphabet[rng() % n];
        DelimiterList ds;
        for (int k = static_cast<int>(rng() % 4); k > 0; --k) {
            std::string d;
            // Mostly short; now and then past the length at which a cursor takes over.
            const int parts = rng() % 6 == 0 ? 8 + static_cast<int>(rng() % 12)
                                             : 1 + static_cast<int>(rng() % 3);
            for (int i = parts; i > 0; --i) d += alphabet[rng() % n];
            ds[rng() % 10] = d;
        }
        const bool markers = rng() % 2 == 0;
        const std::size_t window = 1 + rng() % 24;
        LineList whole;
        DivideText(text, whole, ds, markers);
        ASSERT_EQ(Streamed(text, ds, markers, window), whole.Lines())
            << "round " << round << " window " << window;
    }
}

TEST(DivisionStream, EdgeCases) {
    const DelimiterList a = DefaultDelimitersA();
    // An empty text is one empty line; a text of breaks only gives each break its marker.
    EXPECT_EQ(Streamed("", a, true, 4), (std::vector<std::string>{""}));
    EXPECT_EQ(Streamed("\r\n\r\n", a, true, 1),
              (std::vector<std::string>{"", MarkerLine(1), "", MarkerLine(2), ""}));
    // No delimiters: the lines of the working text as they stand.
    EXPECT_EQ(Streamed("x. y\r\nz", DelimiterList{}, false, 2),
              (std::vector<std::string>{"x. y", "z"}));
    // A long delimiter over long runs of its own bytes: when the window moves on, a partial
    // occurrence that began in the bytes it let go must not count as an occurrence.
    DelimiterList runs{};
    runs[0] = "-";
    runs[1] = std::string(17, '\x91');
    const std::string text = "a-\n" + std::string(44, '\x91') + "\x9b\x91" + std::string(30, '\x91') +
                             "\r\n-" + std::string(21, '\x91') + "b\r\n";
    for (const bool withMarkers : {false, true}) {
        LineList whole;
        DivideText(text, whole, runs, withMarkers);
        for (std::size_t window = 1; window <= 40; ++window)
            EXPECT_EQ(Streamed(text, runs, withMarkers, window), whole.Lines()) << window;
    }
    // A long line without a delimiter or a break, over many windows.
    const std::string longLine(100000, 'w');
    EXPECT_EQ(Streamed(longLine, a, true, 7), (std::vector<std::string>{longLine}));
}

} // namespace
