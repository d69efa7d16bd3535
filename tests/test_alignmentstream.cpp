// Tests of AlignmentStream: ProposeAlignment's rows, made a paragraph at a time behind walls.
#include "align/AlignmentStream.h"
#include "align/Aligner.h"
#include "textio/CodePage932.h"
#include "textio/ParagraphMarker.h"
#include "textio/ParagraphText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace qm;

namespace {

using Lines = std::vector<std::string>;

LineList ToList(const Lines& lines) {
    LineList list;
    for (const auto& l : lines) list.AddLine(l);
    return list;
}

// Takes the same raw lines as ToList, blank ones included, so that the stream and ProposeAlignment
// start from one input and a difference in rows can only come from how they align it.
ParagraphText ToParagraphs(const Lines& lines) {
    ParagraphText text;
    for (const auto& l : lines) text.Add(l);
    return text;
}

// Drops the empty strings and nothing else: a line holding a single space would stay. The result
// is what ParagraphText::NonEmptyLines must give.
Lines NonEmpty(const Lines& lines) {
    Lines out;
    for (const auto& l : lines)
        if (!l.empty()) out.push_back(l);
    return out;
}

// Each view is copied into a string, so the rows collected stay valid whatever the source does
// with its buffer on the next call.
Lines Read(LineSource& source) {
    Lines out;
    std::string_view line;
    while (source.Next(line)) out.emplace_back(line);
    return out;
}

// Both sides a row at a time, as the combine writer reads them.
std::pair<Lines, Lines> ReadInStep(AlignmentStream& stream) {
    std::pair<Lines, Lines> rows;
    std::string_view a, b;
    // Left is asked first, and the loop ends with the first side to run out, so both lists come
    // out equally long.
    while (stream.Left().Next(a) && stream.Right().Next(b)) {
        rows.first.emplace_back(a);
        rows.second.emplace_back(b);
    }
    return rows;
}

std::string M(std::size_t k) {
    return MarkerLine(k);
}

// n sentences numbered from first, in a made-up language per side: the numbers are the rare
// tokens that anchor a long paragraph.
void AddSentences(Lines& a, Lines& b, int first, int n) {
    // The ending depends on k alone, so partners are long or short together. Every seventh
    // sentence of side B gets a second one on the same line: 21 gives "Item 21 runs along the long
    // road." against "Objeto 21 corre por el camino largo. Y mas."
    for (int k = first; k < first + n; ++k) {
        const std::string number = std::to_string(k);
        a.push_back("Item " + number + (k % 3 == 0 ? " runs along the long road." : " sits."));
        b.push_back("Objeto " + number + (k % 3 == 0 ? " corre por el camino largo." : " esta."));
        if (k % 7 == 0) b.back() += " Y mas.";
    }
}

struct StreamCase {
    const char* what;
    Lines a, b;
    bool walls; // Streamed(): the markers are walls
    AlignOptions options;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StreamCase. Without it a failing case would be shown as raw bytes instead of its name.
void PrintTo(const StreamCase& c, std::ostream* os) {
    *os << c.what;
}

AlignOptions Utf8() {
    AlignOptions o;
    o.encoding = InternalEncoding::Utf8;
    return o;
}

AlignOptions LongPath() {
    AlignOptions o = Utf8();
    o.passes = 3; // the third pass follows the second's path
    return o;
}

StreamCase Long() {
    StreamCase c{"a paragraph of 300 sentences: anchors, then a path to follow",
                 {}, {}, true, LongPath()};
    AddSentences(c.a, c.b, 1, 4);
    c.a.push_back(M(1));
    c.b.push_back(M(1));
    AddSentences(c.a, c.b, 5, 300);
    // The marker sits at index 4, after sentences 1 to 4, so from 5 on a sentence's index equals
    // its number. Index 100 is therefore "Objeto 100 esta.", and "Item 100 sits." is left alone,
    // well inside the long paragraph.
    c.b.erase(c.b.begin() + 100); // a sentence without partner
    return c;
}

class AlignmentStreamTest : public testing::TestWithParam<StreamCase> {};

// ProposeAlignment over the whole texts is the reference. The paragraphs are checked first, then
// whether the markers count as walls, and last the rows of two streams read in different orders,
// so a failure shows which stage went wrong.
TEST_P(AlignmentStreamTest, GivesProposeAlignmentsRows) {
    const StreamCase& c = GetParam();
    const ParagraphText a = ToParagraphs(c.a), b = ToParagraphs(c.b);
    EXPECT_EQ(a.NonEmptyLines().Lines(), NonEmpty(c.a));
    EXPECT_EQ(b.NonEmptyLines().Lines(), NonEmpty(c.b));
    EXPECT_EQ(MarkersAreWalls(a, b), c.walls);

    const AlignResult expected = ProposeAlignment(ToList(c.a), ToList(c.b), nullptr, c.options);
    // Each reading order gets a stream of its own, because reading in step uses this one up.
    AlignmentStream inStep(a, b, nullptr, c.options);
    EXPECT_EQ(inStep.Streamed(), c.walls);
    const auto [rowsA, rowsB] = ReadInStep(inStep);
    EXPECT_EQ(rowsA, expected.a.Lines());
    EXPECT_EQ(rowsB, expected.b.Lines());
    // One side to its end before the other: the rows wait for the side behind.
    AlignmentStream sideBySide(a, b, nullptr, c.options);
    EXPECT_EQ(Read(sideBySide.Right()), expected.b.Lines());
    EXPECT_EQ(Read(sideBySide.Left()), expected.a.Lines());
}

// In the cases marked true both sides divide into equally many paragraphs, and one with sentences
// never faces one without; blank lines count for nothing here. The three marked false break this:
// two markers against one, "Two walks." facing an empty paragraph, and two sentences against no
// lines at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlignmentStreamTest,
    testing::Values(
        // Paragraphs as DIVIDING gives them, blank lines among them.
        StreamCase{"walls",
                   {"The cat slept on the mat. ", "It was warm.", M(1), "The dog ran far.", M(2),
                    "", M(3), "The bird sang in the tree. ", "It was morning.", M(4), ""},
                   {"Le chat dormait sur le tapis. ", "Il faisait chaud.", M(1),
                    "Le chien courait loin.", M(2), "", M(3), "L'oiseau chantait.", M(4), ""},
                   true, Utf8()},
        // Lines of the source that read as markers: one as the divider's next, one not.
        StreamCase{"marker lines kept as text",
                   {"Alpha one runs.", M(1), M(2), "Beta two walks.", M(2),
                    "= Par(9)== side note", "Gamma three sits.", M(3)},
                   {"Alfa uno corre.", M(1), "= Par(2)== aside", "Beta dos anda.", M(2), M(3),
                    "Gama tres se sienta.", M(4)},
                   true, Utf8()},
        StreamCase{"opening with markers, empty paragraphs on both sides",
                   {M(1), "", M(2), M(3), "One is here.", "Two is there.", M(4), "", M(5)},
                   {M(1), M(2), "", M(3), "Uno esta aqui.", M(4), M(5), ""},
                   true, Utf8()},
        StreamCase{"runs of paragraphs without sentences",
                   {"One runs.", M(1), "", M(2), "", M(3), "", M(4), "Two walks.", M(5), "",
                    M(6), "", M(7)},
                   {"Uno corre.", M(1), M(2), M(3), "", M(4), "Dos anda.", "", M(5), M(6), M(7)},
                   true, Utf8()},
        StreamCase{"markers and blank lines alone", {"", M(1), "", M(2), ""}, {M(1), M(2)}, true,
                   Utf8()},
        StreamCase{"no lines", {}, {}, true, Utf8()},
        StreamCase{"code page 932",
                   {"This is a pen. ", "It is red.", M(1), "Fine today."},
                   {Utf8ToCp932("これはペンです。"), Utf8ToCp932("赤いです。"), M(1),
                    Utf8ToCp932("今日は晴れ。")},
                   true, AlignOptions{}},
        Long(),
        StreamCase{"unequal marker counts: the whole texts",
                   {"One runs.", M(1), "Two walks.", M(2), "Three sits."},
                   {"Uno corre.", "Dos anda.", M(1), "Tres se sienta."},
                   false, Utf8()},
        StreamCase{"a paragraph with sentences faces an empty one: the whole texts",
                   {"One runs.", M(1), "Two walks.", M(2)},
                   {"Uno corre.", M(1), M(2), "Dos anda."},
                   false, Utf8()},
        StreamCase{"one side without lines", {"One runs.", "Two walks."}, {}, false, Utf8()}));

// Seeded random sides: markers, blank lines, short lines whose joins read as markers.
TEST(AlignmentStream, GivesProposeAlignmentsRowsForRandomSides) {
    // "=" followed by " Par(" joins to "= Par(", the opening of a marker line. The empty piece
    // puts blank lines among the sentences.
    const std::vector<std::string> pieces = {"=",          " Par(",  "1)",    "Short.",
                                             "A longer sentence here.", "Eine 12.",
                                             "Numbers 3 and 4.", ""};
    const AlignOptions options = Utf8();
    // The standard fixes the output of mt19937 for a given seed, and plain remainders are used
    // instead of a distribution, whose results may differ between libraries. Every run thus builds
    // the same sides, which the bounds on the streamed count rely on.
    std::mt19937 rng(777);
    int streamed = 0;
    for (int round = 0; round < 120; ++round) {
        // Drawn once for both sides: 0 to 4 dividers, hence 1 to 5 paragraphs, each of 0 to 3
        // lines.
        const std::size_t paragraphs = rng() % 5;
        Lines sides[2];
        for (Lines& side : sides) {
            for (std::size_t k = 0; k <= paragraphs; ++k) {
                // About one divider in six is only "= Par(k)", drawn for each side separately, so
                // one side can have it where the other has the full marker line.
                if (k > 0) side.push_back(rng() % 6 == 0 ? "= Par(" + std::to_string(k) + ")" : M(k));
                for (std::size_t n = rng() % 4; n > 0; --n) side.push_back(pieces[rng() % pieces.size()]);
            }
        }
        const ParagraphText a = ToParagraphs(sides[0]), b = ToParagraphs(sides[1]);
        const AlignResult expected =
            ProposeAlignment(ToList(sides[0]), ToList(sides[1]), nullptr, options);
        AlignmentStream stream(a, b, nullptr, options);
        streamed += stream.Streamed() ? 1 : 0;
        Lines rowsA, rowsB;
        if (round % 2 == 0) {
            std::tie(rowsA, rowsB) = ReadInStep(stream);
        } else { // side B to its end first
            rowsB = Read(stream.Right());
            rowsA = Read(stream.Left());
        }
        // An assertion, not an expectation: the first round that differs ends the test, and its
        // number is enough to find the sides again.
        ASSERT_EQ(rowsA, expected.a.Lines()) << "round " << round;
        ASSERT_EQ(rowsB, expected.b.Lines()) << "round " << round;
    }
    // Both roads taken.
    EXPECT_GT(streamed, 20);
    // With 120 rounds, the two bounds leave at least 21 for each road.
    EXPECT_LT(streamed, 100);
}

} // namespace
