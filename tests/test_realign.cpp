// Tests of re-aligning a range: which rows a selection re-aligns, the replacement the aligner's
// rows make (confirmed rows kept byte for byte and in place), and putting it into a project.
#include "align/BeadSearch.h"
#include "project/ProjectReader.h"
#include "project/Realign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

using namespace qm;

namespace {

// Statuses written one letter a row: a auto, c confirmed, e edited.
std::vector<RowReview> Reviews(std::string_view statuses) {
    std::vector<RowReview> rows;
    for (const char c : statuses)
        rows.push_back({c == 'c' ? RowStatus::Confirmed
                                 : c == 'e' ? RowStatus::Edited : RowStatus::Auto,
                        std::nullopt});
    return rows;
}

std::string Letters(const std::vector<RowReview>& rows) {
    std::string s;
    for (const RowReview& r : rows)
        s += r.status == RowStatus::Confirmed ? 'c' : r.status == RowStatus::Edited ? 'e' : 'a';
    return s;
}

LineList Lines(const std::vector<std::string>& lines) {
    LineList list;
    for (const std::string& line : lines) list.AddLine(line);
    return list;
}

AlignProject Project(const std::vector<std::string>& a, const std::vector<std::string>& b,
                     std::string_view statuses) {
    AlignProject p;
    p.panes = {Lines(a), Lines(b)};
    p.rows = Reviews(statuses);
    // Confirmed rows carry a confidence of their own, which must come through untouched.
    for (RowReview& r : p.rows)
        if (r.status == RowStatus::Confirmed) r.confidence = 0.25;
    return p;
}

struct SpanCase {
    const char* name;
    const char* statuses;
    std::size_t first, last;
    std::vector<RowRange> gaps; // the span runs from the first gap to the end of the last
};

void PrintTo(const SpanCase& c, std::ostream* os) { *os << c.name; }

class RealignSpanTest : public testing::TestWithParam<SpanCase> {};

TEST_P(RealignSpanTest, GivesTheGaps) {
    const SpanCase& c = GetParam();
    const RealignPlan plan = RealignSpan(Reviews(c.statuses), c.first, c.last);
    EXPECT_EQ(plan.gaps, c.gaps);
    EXPECT_EQ(plan.Empty(), c.gaps.empty());
    if (!c.gaps.empty())
        EXPECT_EQ(plan.span, (RowRange{c.gaps.front().first, c.gaps.back().end}));
    else
        EXPECT_TRUE(plan.span.Empty());
}

INSTANTIATE_TEST_SUITE_P(
    Selections, RealignSpanTest,
    testing::Values(
        // No confirmed row: the whole text.
        SpanCase{"NoneConfirmed", "aaaa", 1, 2, {{0, 4}}},
        // The caret between two confirmed rows: the rows between them.
        SpanCase{"CaretBetweenConfirmed", "caaca", 1, 1, {{1, 3}}},
        // Edited rows are unconfirmed: they are re-aligned.
        SpanCase{"EditedRows", "ceeac", 2, 2, {{1, 4}}},
        // The caret on a confirmed row: nothing, whatever is around it.
        SpanCase{"CaretOnConfirmedAmongConfirmed", "ccc", 1, 1, {}},
        SpanCase{"CaretOnConfirmedAmongAuto", "aca", 1, 1, {}},
        // A selection of confirmed rows only.
        SpanCase{"SelectionOfConfirmedOnly", "acca", 1, 2, {}},
        // A selection starting and ending on confirmed rows: the rows inside.
        SpanCase{"SelectionOnConfirmedEnds", "acaaca", 1, 4, {{2, 4}}},
        // Runs of confirmed rows at both ends of the selection are left out.
        SpanCase{"ConfirmedRunsAtTheEnds", "accaacca", 1, 6, {{3, 5}}},
        // Confirmed rows inside the selection are anchors between gaps; the span reaches the
        // confirmed rows beyond the selection.
        SpanCase{"AnchorsInside", "caacaac", 2, 4, {{1, 3}, {4, 6}}},
        SpanCase{"AnchorsToTheEnds", "aacaca", 0, 5, {{0, 2}, {3, 4}, {5, 6}}},
        // The bounds in reverse order, and past the last row.
        SpanCase{"ReversedPastTheEnd", "aaca", 9, 3, {{3, 4}}},
        // No rows at all.
        SpanCase{"NoRows", "", 0, 0, {}}),
    [](const testing::TestParamInfo<SpanCase>& info) { return std::string(info.param.name); });

struct RealignCase {
    const char* name;
    std::vector<std::string> a, b; // the panes before
    const char* statuses;
    std::size_t first, last; // the selection
    std::vector<std::string> wantA, wantB;
    const char* wantStatuses;
    std::size_t firstRow, rowsReplaced;
    std::array<std::size_t, 2> linesReplaced;
};

void PrintTo(const RealignCase& c, std::ostream* os) { *os << c.name; }

class RealignTest : public testing::TestWithParam<RealignCase> {};

TEST_P(RealignTest, ReplacesTheGapsAndKeepsTheRest) {
    const RealignCase& c = GetParam();
    AlignProject p = Project(c.a, c.b, c.statuses);
    const AlignProject before = p;
    const Replacement r = Realign(p, RealignSpan(p.rows, c.first, c.last), nullptr);
    EXPECT_EQ(r.firstRow, c.firstRow);
    EXPECT_EQ(r.rowsReplaced, c.rowsReplaced);
    EXPECT_EQ(r.linesReplaced, c.linesReplaced);
    EXPECT_EQ(r.lines[0].Count(), r.reviews.size());
    ApplyReplacement(p, r);
    EXPECT_EQ(p.panes[0].Lines(), c.wantA);
    EXPECT_EQ(p.panes[1].Lines(), c.wantB);
    EXPECT_EQ(Letters(p.rows), c.wantStatuses);
    EXPECT_EQ(ProjectProblem(p), "");
    // Rows before the replacement and after it are as they were.
    for (std::size_t row = 0; row < r.firstRow; ++row) EXPECT_EQ(p.rows[row], before.rows[row]);
    const std::size_t after = before.rows.size() - r.firstRow - r.rowsReplaced;
    for (std::size_t k = 1; k <= after; ++k)
        EXPECT_EQ(p.rows[p.rows.size() - k], before.rows[before.rows.size() - k]);
    // Every confirmed row keeps its review; a new auto row has the aligner's confidence.
    for (std::size_t row = r.firstRow; row < r.firstRow + r.reviews.size(); ++row) {
        if (p.rows[row].status == RowStatus::Confirmed) EXPECT_EQ(p.rows[row].confidence, 0.25);
        else EXPECT_TRUE(p.rows[row].confidence.has_value()) << row;
    }
}

const std::string kMarker = "= Par(1)==============";

INSTANTIATE_TEST_SUITE_P(
    Gaps, RealignTest,
    testing::Values(
        // A pair split over two rows between confirmed rows comes together.
        RealignCase{"GapBetweenConfirmed",
                    {"Hello.", "It is 7.", "", "Bye."},
                    {"Bonjour.", "", "Il est 7.", "Au revoir."},
                    "caac", 1, 1,
                    {"Hello.", "It is 7.", "Bye."},
                    {"Bonjour.", "Il est 7.", "Au revoir."},
                    "cac", 1, 2, {2, 2}},
        // Gaps at the start and the end, a confirmed anchor between them that stays.
        RealignCase{"GapsAtBothEnds",
                    {"First 1.", "", "Middle 5.", "", "Last 9."},
                    {"", "Premier 1.", "Milieu 5.", "Dernier 9.", ""},
                    "aacaa", 0, 4,
                    {"First 1.", "Middle 5.", "Last 9."},
                    {"Premier 1.", "Milieu 5.", "Dernier 9."},
                    "aca", 0, 5, {5, 5}},
        // A gap wholly past the end of pane B: its sentences stand alone, pane B is untouched.
        RealignCase{"GapPastShorterPane",
                    {"Keep.", "One.", "Two."},
                    {"Garde."},
                    "caa", 2, 2,
                    {"Keep.", "One.", "Two."},
                    {"Garde."},
                    "caa", 1, 2, {2, 0}},
        // A gap across the end of pane B: its lines there are replaced, the rest grow.
        RealignCase{"GapAcrossShorterPaneEnd",
                    {"Keep.", "", "It costs 40 euros.", "See page 12."},
                    {"Garde.", "Cela coute 40 euros.", "Voir page 12."},
                    "caaa", 1, 1,
                    {"Keep.", "It costs 40 euros.", "See page 12."},
                    {"Garde.", "Cela coute 40 euros.", "Voir page 12."},
                    "caa", 1, 3, {3, 2}},
        // A marker past the end of pane B gets its copy there: the replacement starts at the
        // pane's end, the confirmed row before the gap given again with an empty line in B.
        RealignCase{"MarkerPastShorterPane",
                    {"Keep.", "Stay.", kMarker, "More."},
                    {"Garde."},
                    "ccaa", 3, 3,
                    {"Keep.", "Stay.", kMarker, "More."},
                    {"Garde.", "", kMarker, ""},
                    "ccaa", 1, 3, {3, 0}},
        // A gap with lines on one side only: lone rows.
        RealignCase{"OneSideEmpty",
                    {"Keep.", "", "", "End."},
                    {"Garde.", "Un.", "Deux.", "Fin."},
                    "caac", 1, 1,
                    {"Keep.", "", "", "End."},
                    {"Garde.", "Un.", "Deux.", "Fin."},
                    "caac", 1, 2, {2, 2}},
        // A gap of empty lines alone: its rows go.
        RealignCase{"EmptyLinesOnly",
                    {"Keep.", "", "", "End."},
                    {"Garde.", "", "", "Fin."},
                    "caac", 2, 2,
                    {"Keep.", "End."}, {"Garde.", "Fin."}, "cc", 1, 2, {2, 2}},
        // Nothing to re-align: nothing changes.
        RealignCase{"NothingToRealign",
                    {"Keep.", "End."}, {"Garde.", "Fin."}, "cc", 0, 0,
                    {"Keep.", "End."}, {"Garde.", "Fin."}, "cc", 1, 0, {0, 0}}),
    [](const testing::TestParamInfo<RealignCase>& info) { return std::string(info.param.name); });

// Progress runs over all gaps together, from 0 to 1 without going back; a false answer stops
// the alignment with AlignCancelled and nothing to apply.
TEST(Realign, AShortStretchIsReadWithTheConfirmedRowsAroundIt) {
    // The example text and its freer translation after Auto Align, the first ten rows
    // confirmed; the next paragraph holds two English lines and two Japanese, and the second
    // English line begins with a sentence the translation left out.  Aligned on their own, the
    // two lines of each side pair 1-0 and 1-2, sure of it; read with the confirmed rows before
    // them, as the texts' ratio of lengths asks, they pair one to one.
    AlignProject p = LoadProject(QM_TEST_DATA_DIR "/realign/lighthouse.qmalign");
    ApplyReplacement(p, Realign(p, RealignSpan(p.rows, 11, 11), nullptr));
    EXPECT_EQ(p.panes[0][11].substr(0, 27), "Did the boat see the light?");
    EXPECT_EQ(p.panes[1][11], "\xe8\x88\x9f\xe3\x81\xab\xe3\x81\xaf\xe5\x85\x89\xe3\x81\x8c"
                              "\xe8\xa6\x8b\xe3\x81\x88\xe3\x81\x9f\xe3\x81\xae\xe3\x81\xa0"
                              "\xe3\x82\x8d\xe3\x81\x86\xe3\x81\x8b\xe3\x80\x82"); // 舟には光が見えたのだろうか。
    EXPECT_EQ(std::count_if(p.rows.begin(), p.rows.end(),
                            [](const RowReview& r) { return r.status == RowStatus::Confirmed; }),
              10);
}

TEST(Realign, ReportsProgressOverAllGapsAndCancels) {
    const AlignProject p =
        Project({"One 1.", "Two 2.", "Keep.", "Three 3.", "Four 4."},
                {"Un 1.", "Deux 2.", "Garde.", "Trois 3.", "Quatre 4."}, "aacaa");
    const RealignPlan plan = RealignSpan(p.rows, 0, 4);
    ASSERT_EQ(plan.gaps.size(), 2u);
    std::vector<double> seen;
    Realign(p, plan, nullptr, {}, [&](double f) {
        seen.push_back(f);
        return true;
    });
    ASSERT_FALSE(seen.empty());
    EXPECT_GE(seen.front(), 0.0);
    EXPECT_DOUBLE_EQ(seen.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    const auto halfway = std::find_if(seen.begin(), seen.end(), [](double f) { return f >= 0.4; });
    EXPECT_NE(halfway, seen.end()); // the first gap's end is not taken for the whole
    EXPECT_LT(*std::find_if(seen.begin(), seen.end(), [](double f) { return f > 0; }), 1.0);

    for (const std::size_t stopAt : {std::size_t{0}, std::size_t{1}, seen.size() - 1}) {
        std::size_t calls = 0;
        EXPECT_THROW(Realign(p, plan, nullptr, {}, [&](double) { return calls++ < stopAt; }),
                     AlignCancelled)
            << stopAt;
    }
}

// A plan that does not fit the rows is refused.
TEST(Realign, RefusesAPlanThatDoesNotFit) {
    const AlignProject p = Project({"A.", "B.", "C."}, {"X.", "Y.", "Z."}, "aca");
    const struct {
        const char* what;
        std::vector<RowRange> gaps;
    } plans[] = {
        {"a gap holding a confirmed row", {{0, 3}}},
        {"a gap past the last row", {{2, 4}}},
        {"an empty gap", {{0, 0}}},
        {"gaps out of order", {{2, 3}, {0, 1}}},
    };
    for (const auto& plan : plans) {
        RealignPlan bad;
        bad.gaps = plan.gaps;
        EXPECT_THROW(Realign(p, bad, nullptr), std::invalid_argument) << plan.what;
    }
    // An auto row between two gaps is no anchor.
    const AlignProject allAuto = Project({"A.", "B.", "C."}, {"X.", "Y.", "Z."}, "aaa");
    RealignPlan skips;
    skips.gaps = {{0, 1}, {2, 3}};
    EXPECT_THROW(Realign(allAuto, skips, nullptr), std::invalid_argument);
    // Reviews that do not match the panes.
    EXPECT_THROW(Realign(p.panes, Reviews("aa"), RealignSpan(Reviews("aa"), 0, 0), nullptr),
                 std::invalid_argument);
}

// A replacement made by hand, put into panes a0..a3 / b0..b2 at rows [1, 3) as one new row:
// where the carets go, and whether the last line stays open.
TEST(ApplyReplacement, MovesCaretsWithTheirLines) {
    const struct {
        std::size_t caret, want; // pane A's caret before and after
    } carets[] = {
        {0, 0}, // before the replacement: stays
        {1, 1}, // on its first line: stays
        {2, 1}, // on a replaced line: to the first row
        {3, 2}, // after it: moves up with its line
        {4, 3}, // past the last line: still past it
    };
    for (const auto& c : carets) {
        AlignProject p = Project({"a0", "a1", "a2", "a3"}, {"b0", "b1", "b2"}, "aaaa");
        p.panes[0].OpenLastLine();
        p.caretRows = {c.caret, 3};
        Replacement r;
        r.firstRow = 1;
        r.rowsReplaced = 2;
        r.linesReplaced = {2, 2};
        r.lines = {LineList{"new a"}, LineList{"new b"}};
        r.reviews = {{RowStatus::Auto, 0.5}};
        ApplyReplacement(p, r);
        EXPECT_EQ(p.panes[0].Lines(), (std::vector<std::string>{"a0", "new a", "a3"}));
        EXPECT_EQ(p.panes[1].Lines(), (std::vector<std::string>{"b0", "new b"}));
        EXPECT_EQ(p.caretRows, (std::array<std::size_t, 2>{c.want, 2})) << c.caret;
        EXPECT_TRUE(p.panes[0].LastLineOpen());
        EXPECT_FALSE(p.panes[1].LastLineOpen());
        EXPECT_EQ(Letters(p.rows), "aaa");
        EXPECT_EQ(p.rows[1].confidence, 0.5);
    }
}

// A replacement that does not fit the project is refused, the project unchanged.
TEST(ApplyReplacement, RefusesOneThatDoesNotFit) {
    const struct {
        const char* what;
        void (*spoil)(Replacement&);
    } spoils[] = {
        {"rows past the end", [](Replacement& r) { r.rowsReplaced = 4; }},
        {"lines of A miscounted", [](Replacement& r) { r.linesReplaced[0] = 1; }},
        {"lines of B past its end", [](Replacement& r) { r.linesReplaced[1] = 2; }},
        {"fewer new lines than rows", [](Replacement& r) { r.lines[1] = LineList{"x"}; }},
        {"no new lines in a pane that reaches the rows", [](Replacement& r) { r.lines[0].Clear(); }},
        {"a confidence above 1", [](Replacement& r) { r.reviews[0].confidence = 1.5; }},
    };
    for (const auto& s : spoils) {
        AlignProject p = Project({"a0", "a1", "a2"}, {"b0", "b1"}, "aaa");
        Replacement r;
        r.firstRow = 1;
        r.rowsReplaced = 2;
        r.linesReplaced = {2, 1};
        r.lines = {LineList{"x", "y"}, LineList{"u", "v"}};
        r.reviews = {{RowStatus::Auto, 0.5}, {RowStatus::Auto, 0.5}};
        s.spoil(r);
        const AlignProject before = p;
        EXPECT_THROW(ApplyReplacement(p, r), std::invalid_argument) << s.what;
        EXPECT_TRUE(SameProject(p, before)) << s.what;
    }
}

} // namespace
