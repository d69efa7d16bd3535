// Tests of the aligner on UTF-8 text: tokens, joining, alignment of several languages.
#include "align/AlignTokens.h"
#include "align/Aligner.h"
#include "textio/ParagraphMarker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qm;

namespace {

constexpr InternalEncoding kUtf8 = InternalEncoding::Utf8;

LineList ToList(const std::vector<std::string>& lines) {
    LineList list;
    for (const auto& l : lines) list.AddLine(l);
    return list;
}

std::vector<std::string> Texts(const SentenceScan& s) {
    std::vector<std::string> out;
    for (const Token& t : s.tokens) out.push_back(t.text);
    return out;
}

TEST(ScanSentenceUtf8, ReadsTheTokensBothSidesKeep) {
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> tokens;
        std::size_t chars, wide, ends;
    } rows[] = {
        // accented words stay whole and lower-cased; the format string and number are kept
        {"French", "Fichier \xc3\xa9" "crit: %s (1,024 octets).", {"fichier", "\xc3\xa9" "crit", ":", "%s", "(", "1024", "octets", ")"}, 33, 0, 1},
        // Cyrillic is lower-cased; the guillemets are quotes
        {"Russian", "\xd0\xa4\xd0\xb0\xd0\xb9\xd0\xbb \xc2\xab" "GRUB\xc2\xbb", {"\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb", "\"", "grub", "\""}, 11, 0, 0},
        // full-width digits and letters are their ASCII twins; Han never joins a word
        {"Chinese", "\xe6\x96\x87\xe4\xbb\xb6\xef\xbc\x91\xef\xbc\x92\xe3\x80\x82", {"12"}, 5, 5, 1},
        // the corner brackets are quotes; the full-width question mark a question mark
        {"Japanese", "\xe3\x80\x8cwget\xe3\x80\x8d\xef\xbc\x9f", {"\"", "wget", "\"", "?"}, 7, 3, 1},
        // an ill-formed byte is one character and splits nothing into tokens
        {"a stray byte", "ab\x80" "cd", {"ab", "cd"}, 5, 0, 0},
        // a combining mark stays in its word
        {"a combining mark", "cafe\xcc\x81 ok", {"cafe\xcc\x81", "ok"}, 8, 0, 0},
        // sentence and clause ends: not the dots of "...", nor a mark inside a word
        {"ends", "Ends. Really? Yes... ok; v1.2 done", {"ends", "really", "?", "yes", "ok", ";", "v1.2", "done"}, 34, 0, 3},
    };
    for (const auto& r : rows) {
        const SentenceScan s = ScanSentence(r.text, kUtf8);
        EXPECT_EQ(Texts(s), r.tokens) << r.what;
        EXPECT_EQ(s.chars, r.chars) << r.what;
        EXPECT_EQ(s.doubleByte, r.wide) << r.what;
        EXPECT_EQ(s.ends, r.ends) << r.what;
    }
}

TEST(CognatePrefix, GivesTheFirstFourLettersInLatinWithoutAccents) {
    const struct {
        const char* word;
        const char* prefix;
    } rows[] = {
        {"Versi\xc3\xb3n", "vers"},         // Spanish: the accent goes
        {"\xc3\x89" "tat", "etat"},         // a capital with an accent
        {"cat", ""},                        // too short
        {"\xd1\x81\xd0\xb8\xd1\x81\xd1\x82\xd0\xb5\xd0\xbc\xd0\xb0", "sist"}, // Cyrillic "sistema" in Latin letters
        {"System", "sist"},                 // y and i trade
        {"context", "kont"},                // c and k trade
        {"\xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97\xe7\xac\xa6", ""}, // Han is no alphabet
        {"ab1cd", ""},                      // a digit inside the first four
    };
    for (const auto& r : rows) EXPECT_EQ(CognatePrefix(r.word), r.prefix) << r.word;
}

// A loanword and its source give one skeleton: each row's English and Hangul spelling.
TEST(ConsonantSkeleton, GivesLoanwordsAndTheirSourceOneOutline) {
    const struct {
        const char* latin;
        const char* hangul;
        const char* skeleton;
    } rows[] = {
        {"printer", "\xed\x94\x84\xeb\xa6\xb0\xed\x84\xb0", "brnt"},             // the final r is silent
        {"download", "\xeb\x8b\xa4\xec\x9a\xb4\xeb\xa1\x9c\xeb\x93\x9c", "tnrt"}, // d as t, l as r; a silent initial
        {"internet", "\xec\x9d\xb8\xed\x84\xb0\xeb\x84\xb7", "ntnt"},             // a final s written for t
        {"containers", "\xec\xbb\xa8\xed\x85\x8c\xec\x9d\xb4\xeb\x84\x88", "kntn"}, // cut to four classes
        {"server", "\xec\x84\x9c\xeb\xb2\x84", "sb"},                                // r before no vowel is silent; v as b
        {"area", "\xec\x95\x84\xec\x9d\xb4", ""},                                    // one class is too few
        {"v1.2", "\xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97", ""},                     // a digit; Han is no Hangul
    };
    for (const auto& r : rows) {
        EXPECT_EQ(ConsonantSkeleton(r.latin), r.skeleton) << r.latin;
        EXPECT_EQ(ConsonantSkeleton(r.hangul), r.skeleton) << r.latin;
    }
}

TEST(JoinSentencesUtf8, PutsOneSpaceWhereNoneIsAndNoneBetweenWideCharacters) {
    const struct {
        const char* what;
        std::string left, right, joined;
    } rows[] = {
        {"Latin", "One.", "Two.", "One. Two."},
        {"Han after Han", "\xe4\xb8\x80\xe3\x80\x82", "\xe4\xba\x8c\xe3\x80\x82", "\xe4\xb8\x80\xe3\x80\x82\xe4\xba\x8c\xe3\x80\x82"},
        {"Latin after Han", "\xe4\xb8\x80", "a", "\xe4\xb8\x80 a"},
        {"an ideographic space ends left", "\xe4\xb8\x80\xe3\x80\x80", "a", "\xe4\xb8\x80\xe3\x80\x80" "a"},
        {"an accented letter is narrow", "caf\xc3\xa9", "\xe4\xb8\x80", "caf\xc3\xa9 \xe4\xb8\x80"},
        {"a stray byte is no wide character", "\xe4\xb8", "\xe4\xb8\x80", "\xe4\xb8 \xe4\xb8\x80"},
    };
    for (const auto& r : rows) EXPECT_EQ(JoinSentences(r.left, r.right, kUtf8), r.joined) << r.what;
}

// Chinese against English: each sentence meets its translation, from the lengths (a wide
// character standing for several Latin ones) and the shared numbers and words.
TEST(ProposeAlignmentUtf8, AlignsChineseWithEnglish) {
    const std::vector<std::string> en = {
        "The file was saved to disk without any error.",
        "Connection to 192.168.0.1 failed after 30 seconds.",
        "Press OK to continue.",
        "Use the --force option to overwrite existing files.",
    };
    const std::vector<std::string> zh = {
        "\xe6\x96\x87\xe4\xbb\xb6\xe5\xb7\xb2\xe4\xbf\x9d\xe5\xad\x98\xe5\x88\xb0\xe7\xa3\x81\xe7\x9b\x98\xef\xbc\x8c\xe6\xb2\xa1\xe6\x9c\x89\xe9\x94\x99\xe8\xaf\xaf\xe3\x80\x82",
        "\xe8\xbf\x9e\xe6\x8e\xa5\xe5\x88\xb0 192.168.0.1 \xe5\x9c\xa8 30 \xe7\xa7\x92\xe5\x90\x8e\xe5\xa4\xb1\xe8\xb4\xa5\xe3\x80\x82",
        "\xe6\x8c\x89 OK \xe7\xbb\xa7\xe7\xbb\xad\xe3\x80\x82",
        "\xe4\xbd\xbf\xe7\x94\xa8 --force \xe9\x80\x89\xe9\xa1\xb9\xe8\xa6\x86\xe7\x9b\x96\xe7\x8e\xb0\xe6\x9c\x89\xe6\x96\x87\xe4\xbb\xb6\xe3\x80\x82",
    };
    AlignOptions opt;
    opt.encoding = kUtf8;
    const AlignResult r = ProposeAlignment(ToList(en), ToList(zh), nullptr, opt);
    ASSERT_EQ(r.a.Count(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(r.a[i], en[i]);
        EXPECT_EQ(r.b[i], zh[i]);
        EXPECT_GT(r.confidence[i], 0.5);
    }
}

} // namespace

// Sentences that would read as a paragraph marker line once joined on one row stay on rows of
// their own, however well their lengths would fit joined.
TEST(ProposeAlignmentUtf8, NeverJoinsSentencesIntoAMarkerLine) {
    const struct {
        const char* what;
        std::vector<std::string> a, b;
    } rows[] = {
        // the second begins with a space, so the join adds none
        {"space in the second", {"=", " Par(\x01"}, {"\x04\t\xec"}},
        // the join puts a space between them
        {"space added", {"=", "Par(7) and more"}, {"=, Par(7) and more"}},
        // three short pieces
        {"three pieces", {"=", "Pa", "r(1)"}, {"xx"}},
    };
    for (const auto& r : rows) {
        AlignOptions opt;
        opt.encoding = kUtf8;
        opt.bandHalfWidth = 2;
        opt.passes = 1;
        const AlignResult result = ProposeAlignment(ToList(r.a), ToList(r.b), nullptr, opt);
        for (std::size_t row = 0; row < result.a.Count(); ++row) {
            EXPECT_FALSE(IsMarkerLine(result.a[row])) << r.what << " row " << row;
            EXPECT_FALSE(IsMarkerLine(result.b[row])) << r.what << " row " << row;
        }
    }
}
