// Tests of the sentence aligner: search against brute force, bead kinds, joining, text kept.
#include "align/AlignDictionary.h"
#include "align/AlignModel.h"
#include "align/AlignTokens.h"
#include "align/Aligner.h"
#include "align/BeadSearch.h"
#include "textio/CodePage932.h"
#include "textio/Jconvert.h"
#include "textio/ParagraphMarker.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace qm;

namespace {

// The cost of a forbidden bead. Walk compares with it exactly and leaves such a bead out, and a
// test below forbids everything with it to leave the search no path.
constexpr double kInf = std::numeric_limits<double>::infinity();
using Lines = std::vector<std::string>;

// Every move used by the searches below: at most two lines from each side and never none from
// both. Each bead therefore advances, which is why Walk ends, and a and b stay below 4, as
// TableCosts::Key needs.
const std::vector<BeadKind> kAllKinds = {{1, 1}, {1, 0}, {0, 1}, {2, 1}, {1, 2}, {2, 2}};

LineList ToList(const Lines& lines) {
    LineList list;
    for (const auto& l : lines) list.AddLine(l);
    return list;
}

// Turns a literal into CP932. Tests that pass its result to code taking an encoding have to name
// that encoding, as the JoinSentences and ScanSentence tests do.
std::string Sj(const char* utf8) { return Utf8ToCp932(utf8); }

// Costs from a table filled at random; some beads forbidden.
class TableCosts : public BeadCosts {
public:
    // Fills one entry for every start and kind, costs from 0 to 5. About one in ten beads that
    // take lines from both sides is forbidden. The product k.a * k.b is 0 for 1-0 and 0-1, so
    // these keep a finite cost and a path from (0, 0) to (n, m) exists whatever the draw.
    TableCosts(std::size_t n, std::size_t m, std::mt19937& rng) : n_(n), m_(m) {
        std::uniform_real_distribution<double> cost(0.0, 5.0);
        std::uniform_int_distribution<int> forbid(0, 9);
        for (std::size_t i = 0; i <= n; ++i)
            for (std::size_t j = 0; j <= m; ++j)
                for (const BeadKind k : kAllKinds)
                    table_[Key(i, j, k)] = (forbid(rng) == 0 && k.a * k.b > 0) ? kInf : cost(rng);
    }
    // Also checks the caller: a search that asks for a bead reaching past the end of a side fails
    // here, although the table has an entry for it. A start outside the table makes at() throw.
    double Cost(std::size_t i, std::size_t j, BeadKind k) const override {
        EXPECT_LE(i + k.a, n_);
        EXPECT_LE(j + k.b, m_);
        return table_.at(Key(i, j, k));
    }

private:
    // Packs start and kind into one number, distinct as long as j stays below 64 and a and b below
    // 4. For i = 1, j = 2 and a 2-1 bead: (1 * 64 + 2) * 4 + 2 = 266, then 266 * 4 + 1 = 1065. A
    // larger j would run into the next i and overwrite its costs.
    static std::size_t Key(std::size_t i, std::size_t j, BeadKind k) {
        return ((i * 64 + j) * 4 + k.a) * 4 + k.b;
    }
    std::size_t n_, m_;
    std::map<std::size_t, double> table_;
};

// Every path from (i, j) to (n, m): the least cost and the log of the summed scores exp(-cost),
// and for each bead (keyed by its start and kind) the summed scores of the paths through it.
struct Brute {
    // Held by reference, so the costs must outlive the Brute. The struct is an aggregate filled by
    // position in CheckAgainstBruteForce; a change in the order of its members must be made there
    // too.
    const BeadCosts& costs;
    std::size_t n, m;
    double best = kInf;
    double total = 0;
    std::map<std::tuple<std::size_t, std::size_t, int, int>, double> through;

    // Depth-first walk over every path. Each call stands at (i, j) with the cost so far, and path
    // holds exactly the beads that led there. The number of paths grows exponentially with n and
    // m, so callers keep both at 5 or less.
    void Walk(std::size_t i, std::size_t j, double cost,
              std::vector<std::tuple<std::size_t, std::size_t, int, int>>& path) {
        if (i == n && j == m) {
            best = std::min(best, cost);
            // A path weighs exp(-cost), so the share of a bead is its summed weight over the
            // total. With two paths of cost 1 and 2 the weights are 0.368 and 0.135, and a bead
            // that only the first one uses gets 0.368 / 0.503 = 0.73.
            const double score = std::exp(-cost);
            total += score;
            for (const auto& b : path) through[b] += score;
            return;
        }
        for (const BeadKind k : kAllKinds) {
            // This test must come before Cost, which reports a bead that reaches past the end as a
            // failure.
            if (i + k.a > n || j + k.b > m) continue;
            const double c = costs.Cost(i, j, k);
            if (c == kInf) continue;
            path.emplace_back(i, j, k.a, k.b);
            Walk(i + k.a, j + k.b, cost + c, path);
            // Undoes the push, so that the next kind starts from the same prefix. Without it the
            // beads of abandoned branches would be credited with the scores of later paths.
            path.pop_back();
        }
    }
};

// Checks that the beads join without gap or overlap from (0, 0) to (n, m). An ASSERT leaves only
// this helper, so a caller goes on after a broken path; those that loop over rounds look at
// HasFailure.
void ExpectValidPath(const std::vector<PathBead>& path, std::size_t n, std::size_t m) {
    std::size_t i = 0, j = 0;
    for (const PathBead& b : path) {
        ASSERT_EQ(b.a, i);
        ASSERT_EQ(b.b, j);
        i += b.kind.a;
        j += b.kind.b;
    }
    EXPECT_EQ(i, n);
    EXPECT_EQ(j, m);
}

// The search finds the least-cost path and the exact posterior of each of its beads.
void CheckAgainstBruteForce(BeadCosts& costs, std::size_t n, std::size_t m) {
    SearchOptions opt;
    opt.kinds = kAllKinds;
    const std::vector<PathBead> path = BestPath(costs, n, m, opt);
    ExpectValidPath(path, n, m);
    // The fields in order: costs, n, m, best, total, through. The best cost starts at infinity so
    // that the first complete path replaces it. With n = m = 0 the walk ends at once with best 0
    // and total 1, the values of the empty path.
    Brute brute{costs, n, m, kInf, 0, {}};
    std::vector<std::tuple<std::size_t, std::size_t, int, int>> scratch;
    brute.Walk(0, 0, 0, scratch);
    double sum = 0;
    for (const PathBead& b : path) {
        sum += b.cost;
        // A bead of one side alone: the paths that leave its item without partner, wherever
        // it stands; any other bead: the paths through it.
        double through = 0;
        for (const auto& [bead, score] : brute.through) {
            const auto& [i, j, ka, kb] = bead;
            const bool same = b.kind == BeadKind{1, 0}   ? ka == 1 && kb == 0 && i == b.a
                              : b.kind == BeadKind{0, 1} ? ka == 0 && kb == 1 && j == b.b
                                                         : bead == std::make_tuple(b.a, b.b, int{b.kind.a}, int{b.kind.b});
            if (same) through += score;
        }
        EXPECT_NEAR(b.posterior, through / brute.total, 1e-5); // costs kept as float between sweeps
    }
    // Compares the sum of the costs and not the beads, so that when two paths tie the search may
    // return either.
    EXPECT_NEAR(sum, brute.best, 1e-6);

    // A band that follows the best path holds it, however narrow.
    SearchOptions guided = opt;
    // The search reads the guide through this pointer, so path must stay alive and unchanged until
    // BestPath below returns. Posteriors are off because only the cost is compared here.
    guided.guide = &path;
    guided.halfWidth = 1;
    guided.posteriors = false;
    double guidedSum = 0;
    for (const PathBead& b : BestPath(costs, n, m, guided)) guidedSum += b.cost;
    EXPECT_NEAR(guidedSum, brute.best, 1e-6);
}

// The seed is fixed, so a failing round can be repeated. Sizes run from 0 to 5 and include a side,
// or both, without lines. The test stops at the first failing round, which keeps the report to one
// table and names its size.
TEST(BeadSearch, FindsTheCheapestPathAndExactPosteriorsOfRandomTables) {
    std::mt19937 rng(20240601);
    for (int round = 0; round < 150; ++round) {
        const std::size_t n = rng() % 6, m = rng() % 6;
        TableCosts costs(n, m, rng);
        CheckAgainstBruteForce(costs, n, m);
        if (HasFailure()) {
            ADD_FAILURE() << "round " << round << " n " << n << " m " << m;
            return;
        }
    }
}

// A band is widened until the best path keeps away from its edge: a path that first takes
// many sentences of B alone is found as by the full table.
TEST(BeadSearch, BandWidensToAPathFarFromTheDiagonal) {
    // The cheapest path takes 300 lines of B alone at no cost while i is 0, then 500 beads 1-1 at
    // 0.5 each. It passes (0, 300), while a straight line from (0, 0) to (500, 800) leaves (0, 0)
    // at 1.6 lines of B for each line of A, so a band of half width 4 around that line does not
    // hold it.
    class Detour : public BeadCosts {
    public:
        double Cost(std::size_t i, std::size_t j, BeadKind k) const override {
            if (k == BeadKind{0, 1}) return i == 0 ? 0.0 : 9.0; // B's first 300 cost nothing
            if (k == BeadKind{1, 1}) return j >= 300 ? 0.5 : 9.0;
            return 9.0;
        }
    } costs;
    SearchOptions narrow;
    narrow.kinds = kAllKinds;
    narrow.halfWidth = 4;
    narrow.posteriors = false;
    const auto path = BestPath(costs, 500, 800, narrow);
    ExpectValidPath(path, 500, 800);
    double total = 0;
    for (const auto& b : path) total += b.cost;
    // 250 is the least possible: each line of A costs at least 0.5, because a bead that takes two
    // of them costs 9. Halves add up without rounding, so an exact comparison will do.
    EXPECT_DOUBLE_EQ(total, 500 * 0.5);
}

TEST(BeadSearch, RejectsAGuideThatIsNoPath) {
    const std::vector<PathBead> gap = {{0, 0, {1, 1}, 0, 1}, {2, 1, {1, 1}, 0, 1}};
    const std::vector<PathBead> shortPath = {{0, 0, {1, 1}, 0, 1}};
    EXPECT_THROW(SearchBand(3, 2, gap, 4), std::invalid_argument);
    EXPECT_THROW(SearchBand(3, 2, shortPath, 4), std::invalid_argument);
}

TEST(BeadSearch, RejectsKindListsWithoutBothDeletionsAndCostsWithoutAPath) {
    class Flat : public BeadCosts {
    public:
        double Cost(std::size_t, std::size_t, BeadKind) const override { return 1; }
    } costs;
    SearchOptions opt;
    // 0-1 is absent here. The next list has both deletions, but its 4-1 bead takes more lines than
    // the search accepts. Both are errors in the arguments, hence invalid_argument.
    opt.kinds = {{1, 1}, {1, 0}};
    EXPECT_THROW(BestPath(costs, 2, 2, opt), std::invalid_argument);
    opt.kinds = {{1, 1}, {1, 0}, {0, 1}, {4, 1}};
    EXPECT_THROW(BestPath(costs, 2, 2, opt), std::invalid_argument);

    class Forbidding : public BeadCosts {
    public:
        double Cost(std::size_t, std::size_t, BeadKind) const override { return kInf; }
    } none;
    opt.kinds = kAllKinds;
    // The kinds are valid and the costs leave no way through, which shows only during the search
    // and is therefore a runtime_error.
    EXPECT_THROW(BestPath(none, 2, 2, opt), std::runtime_error);
}

// Random sentences: words from a small vocabulary, numbers, format strings, some Japanese.
std::string RandomSentence(std::mt19937& rng) {
    // Built to make sentences share tokens often: numbers, format strings and brackets, the last
    // in ASCII and full-width forms, give the model evidence that may be ambiguous or
    // contradictory.
    static const char* const kWords[] = {"file", "open", "the", "cannot", "read", "%s", "%d",
                                         "(", ")", "GnuTLS", "error:", "42", "7", "{0}", "x"};
    static const std::string kJa[] = {Sj("ファイル"), Sj("開けません"), Sj("。"), Sj("読み込み"),
                                      Sj("（"), Sj("）"), Sj("も"), Sj("表")};
    std::string s;
    const int words = 1 + static_cast<int>(rng() % 8);
    for (int w = 0; w < words; ++w) {
        // One word in three is Japanese and is appended without a space; the others get a space in
        // front unless they come first. A sentence has 1 to 8 words and so is never empty.
        if (rng() % 3 == 0)
            s += kJa[rng() % std::size(kJa)];
        else
            s += std::string(w ? " " : "") + kWords[rng() % std::size(kWords)];
    }
    return s;
}

// The real model: the search's path costs as little as any path the brute force finds.
TEST(AlignModel, SearchIsOptimalUnderTheModelOnRandomSentences) {
    std::mt19937 rng(77);
    for (int round = 0; round < 60; ++round) {
        const std::size_t n = 1 + rng() % 5, m = 1 + rng() % 5;
        std::vector<std::string> sa, sb;
        for (std::size_t i = 0; i < n; ++i) sa.push_back(RandomSentence(rng));
        for (std::size_t j = 0; j < m; ++j) sb.push_back(RandomSentence(rng));
        // These are views into the strings of sa and sb, so both vectors must be complete before
        // this line and stay unchanged while the views are used.
        const std::vector<std::string_view> va(sa.begin(), sa.end()), vb(sb.begin(), sb.end());
        const AlignItems items =
            ReadItems(va, std::vector<bool>(n, false), vb, std::vector<bool>(m, false), nullptr);
        ModelParams p = FirstGuess(items.a, items.b, 6);
        // The chance similarity is measured by a model, which itself needs parameters. So the
        // model is first built with the guess, then asked for the value, and then given the
        // completed parameters before the search uses it.
        AlignModel model(items, p);
        p.chance = model.ChanceSimilarity();
        model.SetParams(p);
        CheckAgainstBruteForce(model, n, m);
        if (HasFailure()) {
            ADD_FAILURE() << "round " << round;
            return;
        }
    }
}

// A long side is read in pieces at once: a sentence gets the same features wherever it stands
// and on either side, and the items keep the lines' order.
TEST(ReadItems, ASentenceHasTheSameFeaturesWhereverItStands) {
    std::mt19937 rng(5);
    std::vector<std::string> distinct;
    // The number at the end makes the 500 sentences differ even where the random words are the
    // same.
    for (int k = 0; k < 500; ++k) distinct.push_back(RandomSentence(rng) + " " + std::to_string(k));
    // Far more lines than one piece takes, each sentence many times over.
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < 20000; ++k) lines.push_back(distinct[k * 7 % 500]);
    const std::vector<std::string_view> va(lines.begin(), lines.end()),
        vb(distinct.begin(), distinct.end());
    const AlignItems items = ReadItems(va, std::vector<bool>(va.size(), false), vb,
                                       std::vector<bool>(vb.size(), false), nullptr);
    ASSERT_EQ(items.a.size(), va.size());
    const auto list = [](const FeatureLists& f, std::size_t i) {
        return std::vector<std::uint32_t>(f[i].begin(), f[i].end());
    };
    for (std::size_t k = 0; k < va.size(); ++k) {
        // The twin is on the other side and usually at another position, so one comparison covers
        // both claims. ASSERT stops at the first difference instead of reporting thousands.
        ASSERT_EQ(list(items.featuresA, k), list(items.featuresB, k * 7 % 500)) << "line " << k;
        ASSERT_EQ(items.a[k].length, items.b[k * 7 % 500].length) << "line " << k;
    }
    // Without this check, features that were empty on both sides would pass the loop above.
    EXPECT_FALSE(list(items.featuresB, 1).empty());
}

// Context pairs that the numbers tie together, so the fitted model is sure of them.
void AddContext(Lines& a, Lines& b, int from, int count) {
    // The two tables go together by index: k % 4 picks the same kind of tail on both sides, so the
    // lengths vary but vary together. Pair 101 gets \" and more\" and \" et plus\", and the number
    // 101 on both sides.
    static const char* const kMore[] = {"", " and more", " with a longer tail of words", " too"};
    static const char* const kPlus[] = {"", " et plus", " avec une longue suite de mots", " aussi"};
    for (int k = from; k < from + count; ++k) {
        a.push_back("Sentence number " + std::to_string(k) + " has words" + kMore[k % 4] + ".");
        b.push_back("Phrase numero " + std::to_string(k) + " a des mots" + kPlus[k % 4] + ".");
    }
}

// rowsA and rowsB have the same number of entries, and an empty string is the side without a
// partner. The encoding comes last with a default, so most cases leave it out.
struct BeadCase {
    const char* what;
    Lines a, b;             // the lines between the context pairs
    Lines rowsA, rowsB;     // the rows expected for them
    InternalEncoding encoding = kInternalEncoding; // of the (ASCII) lines
};

// gtest finds this by the type of its argument, so it must stay in the namespace of BeadCase.
// Failure messages then show the name of the case.
void PrintTo(const BeadCase& c, std::ostream* os) { *os << c.what; }

class AlignerBeadTest : public ::testing::TestWithParam<BeadCase> {};

TEST_P(AlignerBeadTest, ProposesTheBead) {
    const BeadCase& c = GetParam();
    Lines a, b;
    // The context uses the numbers 100 to 107 before the case and 200 to 207 after it. The cases
    // use other numbers, so none of their lines has a number in common with a context line.
    AddContext(a, b, 100, 8);
    a.insert(a.end(), c.a.begin(), c.a.end());
    b.insert(b.end(), c.b.begin(), c.b.end());
    AddContext(a, b, 200, 8);
    AlignOptions opt;
    opt.encoding = c.encoding;
    const AlignResult r = ProposeAlignment(ToList(a), ToList(b), nullptr, opt);
    const Lines ra = r.a.Lines(), rb = r.b.Lines();
    ASSERT_EQ(ra.size(), rb.size());
    // Must be an ASSERT: the slices below cut 8 rows from each end and would be invalid with fewer
    // than 16. The 16 also expects the context to stay one row per pair.
    ASSERT_EQ(ra.size(), 16 + c.rowsA.size()) << c.what;
    EXPECT_EQ(Lines(ra.begin() + 8, ra.end() - 8), c.rowsA) << c.what;
    EXPECT_EQ(Lines(rb.begin() + 8, rb.end() - 8), c.rowsB) << c.what;
}

// Shared numbers show which lines belong together. In the 2-1 case 31 and 32 stand in two lines of
// A and in one of B, so A's two are joined with a space. In the 2-2 cases 32 is in A's first line
// but B's second, so pairing line by line would separate it from its match.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AlignerBeadTest,
    ::testing::Values(
        BeadCase{"1-1", {"Item 31 is ready."}, {"Article 31 est pret."}, {"Item 31 is ready."},
                 {"Article 31 est pret."}},
        BeadCase{"1-0: a sentence the translation left out",
                 {"Item 31 is ready.", "Item 32 was dropped from the other side."},
                 {"Article 31 est pret."},
                 {"Item 31 is ready.", "Item 32 was dropped from the other side."},
                 {"Article 31 est pret.", ""}},
        BeadCase{"0-1: a sentence only the translation has", {"Item 31 is ready."},
                 {"Note 77 ajoutee par le traducteur seul.", "Article 31 est pret."},
                 {"", "Item 31 is ready."},
                 {"Note 77 ajoutee par le traducteur seul.", "Article 31 est pret."}},
        BeadCase{"2-1: two sentences translated as one",
                 {"Item 31 opens the file.", "Item 32 closes it."},
                 {"Article 31 ouvre le fichier et article 32 le ferme."},
                 {"Item 31 opens the file. Item 32 closes it."},
                 {"Article 31 ouvre le fichier et article 32 le ferme."}},
        BeadCase{"1-2: one sentence translated as two",
                 {"Item 31 opens the file and item 32 closes it."},
                 {"Article 31 ouvre le fichier.", "Article 32 le ferme."},
                 {"Item 31 opens the file and item 32 closes it."},
                 {"Article 31 ouvre le fichier. Article 32 le ferme."}},
        BeadCase{"2-2: the sentence break moved",
                 {"Items 31 and 32 come first in this rather long opening sentence.", "Then 33."},
                 {"Articles 31.", "Puis 32 et 33 viennent dans une phrase assez longue ici."},
                 {"Items 31 and 32 come first in this rather long opening sentence. Then 33."},
                 {"Articles 31. Puis 32 et 33 viennent dans une phrase assez longue ici."}},
        // UTF-8 text, where a 2-2 bead needs words that cross (here 32)
        BeadCase{"2-2 in UTF-8: the sentence break moved",
                 {"Items 31 and 32 come first in this rather long opening sentence.", "Then 33."},
                 {"Articles 31.", "Puis 32 et 33 viennent dans une phrase assez longue ici."},
                 {"Items 31 and 32 come first in this rather long opening sentence. Then 33."},
                 {"Articles 31. Puis 32 et 33 viennent dans une phrase assez longue ici."},
                 InternalEncoding::Utf8}));

TEST(JoinSentences, PutsOneSpaceWhereNoneIsAndNoneBetweenDoubleByteCharacters) {
    // The trail byte 0xE0 is also a valid lead byte in CP932. Whether the last byte ends a
    // double-byte character can be told only by reading the text from its start.
    const std::string mo = "\x82\xe0"; // も: its trail byte looks like a lead byte
    const std::string a = "\x82\xa0";  // あ
    // The literal \"\x81\x40\" \"B\" is in two pieces because a hex escape takes every hex digit
    // that follows, and B is one.
    const struct {
        const char* what;
        std::string left, right, joined;
    } cases[] = {
        {"two Latin sentences", "One.", "Two.", "One. Two."},
        {"two Japanese sentences", a + mo, mo + a, a + mo + mo + a},
        {"Japanese then Latin", a, "B", a + " B"},
        {"Latin then Japanese", "A", a, "A " + a},
        {"a trail byte in the lead range ends the left side", "x" + mo, a, "x" + mo + a},
        {"a lone lead byte at the end is no double-byte character", "x\x82", a, "x\x82 " + a},
        {"a lead byte before a byte below 0x40 stands alone", "x\x82!", a, "x\x82! " + a},
        {"a stray lead byte that starts right stands alone", a, "\x82!", a + " \x82!"},
        {"half-width katakana are single-byte", "\xb1", "\xb2", "\xb1 \xb2"},
        {"the space left ends with is the only one", "One. ", "Two.", "One. Two."},
        {"the space right starts with is the only one", "\"Thank you,\"", " she said.",
         "\"Thank you,\" she said."},
        {"a full-width space ends left", a + "\x81\x40", "B", a + "\x81\x40" "B"},
        {"an empty side", "", "Two.", "Two."},
    };
    // The encoding is given explicitly because the expected results depend on CP932 lead and trail
    // bytes.
    for (const auto& c : cases) EXPECT_EQ(JoinSentences(c.left, c.right, InternalEncoding::Cp932), c.joined) << c.what;
}

// Reads the rows of one side back into the input lines they hold: each non-empty row that is
// no marker must be one to three consecutive input lines joined, and the input's markers must
// stand in order among the marker rows (the others are copies of the other side's).
void ExpectTextKept(const LineList& input, const LineList& rows, const char* side) {
    // Empty lines of the input are left out of the check, since the alignment may drop them and
    // adds empty rows of its own. Markers and text are kept in separate lists because rows may
    // hold additional markers.
    std::vector<std::string> lines, markers;
    for (const auto l : input)
        if (!l.empty()) (IsMarkerLine(l) ? markers : lines).emplace_back(l);
    std::size_t next = 0, nextMarker = 0;
    for (const auto row : rows) {
        if (row.empty()) continue;
        if (IsMarkerLine(row)) {
            // A marker row that is not the next one expected is passed over as a copy. One that is
            // missing or out of order leaves nextMarker short of the end, which the last check
            // reports.
            if (nextMarker < markers.size() && row == markers[nextMarker]) ++nextMarker;
            continue;
        }
        bool found = false;
        std::string joined;
        // Tries one line, then two, then three, and takes the first join that equals the row. With
        // lines a, b, c and the row \"a b\", k = 0 gives \"a\", k = 1 matches, and next moves on
        // by 2. No line is skipped, so lost, repeated or exchanged lines make a later row fail.
        for (std::size_t k = 0; k < 3 && next + k < lines.size() && !found; ++k) {
            joined = k == 0 ? lines[next] : JoinSentences(joined, lines[next + k]);
            if (joined == row) {
                next += k + 1;
                found = true;
            }
        }
        ASSERT_TRUE(found) << side << ": row is no join of the next input lines";
    }
    // Catches lines lost at the end, after which no row comes that could fail to match.
    EXPECT_EQ(next, lines.size()) << side << ": lines lost";
    EXPECT_EQ(nextMarker, markers.size()) << side << ": markers lost";
}

LineList RandomSide(std::mt19937& rng, std::size_t markers) {
    Lines lines;
    // From 0 to 29 steps, each of which may add a marker before its line. Markers still missing at
    // the end are appended, so the side always has exactly the number asked for, even with no
    // steps.
    const std::size_t count = rng() % 30;
    std::size_t placed = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (placed < markers && rng() % 4 == 0)
            lines.push_back("= Par(" + std::to_string(++placed) + ")==============");
        const int kind = static_cast<int>(rng() % 10);
        if (kind == 0) {
            lines.push_back("");
        } else if (kind == 1) {
            std::string bytes; // any bytes at all
            for (std::size_t k = rng() % 12; k > 0; --k) bytes += static_cast<char>(rng() % 256);
            // Random bytes that happen to look like a marker are dropped, as they would make the
            // number of markers differ from the one requested.
            if (!bytes.empty() && !IsMarkerLine(bytes)) lines.push_back(bytes);
        } else {
            lines.push_back(RandomSentence(rng));
        }
    }
    while (placed < markers) lines.push_back("= Par(" + std::to_string(++placed) + ")==============");
    return ToList(lines);
}

// Seeded random sides, with equal and unequal marker counts, empty lines and arbitrary bytes.
TEST(ProposeAlignment, KeepsEveryLineInOrderWithMarkersFacingEachOther) {
    std::mt19937 rng(4242);
    for (int round = 0; round < 150; ++round) {
        const std::size_t ma = rng() % 4;
        // Even rounds give both sides the same number of markers; odd rounds draw B's separately,
        // so it can differ.
        const std::size_t mb = round % 2 == 0 ? ma : rng() % 4;
        const LineList a = RandomSide(rng, ma), b = RandomSide(rng, mb);
        const AlignResult r = ProposeAlignment(a, b, nullptr);
        ASSERT_EQ(r.a.Count(), r.b.Count());
        ASSERT_EQ(r.confidence.size(), r.a.Count());
        for (std::size_t row = 0; row < r.a.Count(); ++row) {
            // An empty row faces text or a marker, never another empty row.
            EXPECT_FALSE(r.a[row].empty() && r.b[row].empty()) << "row " << row;
            EXPECT_GE(r.confidence[row], 0.0);
            EXPECT_LE(r.confidence[row], 1.0);
            // Every row holds a marker on both sides or on neither.
            EXPECT_EQ(IsMarkerLine(r.a[row]), IsMarkerLine(r.b[row]))
                << "round " << round << " row " << row;
        }
        ExpectTextKept(a, r.a, "A");
        ExpectTextKept(b, r.b, "B");
        if (HasFailure()) {
            ADD_FAILURE() << "round " << round;
            return;
        }
    }
}

TEST(ProposeAlignment, AMissingParagraphBreakCostsOnlyItsOwnRow) {
    // B has no break between A's second and third paragraphs.
    Lines a = {"= Par(1)==============", "Alpha 1 runs.", "Alpha 2 runs.",
               "= Par(2)==============", "Beta 3 walks.",
               "= Par(3)==============", "Gamma 4 sits.", "Gamma 5 sits.",
               "= Par(4)==============", "Delta 6 ends."};
    Lines b = {"= Par(1)==============", "Alfa 1 corre.", "Alfa 2 corre.",
               "= Par(2)==============", "Beta 3 anda.", "Gama 4 senta.", "Gama 5 senta.",
               "= Par(3)==============", "Delta 6 acaba."};
    const AlignResult r = ProposeAlignment(ToList(a), ToList(b), nullptr);
    const Lines expectA = {"= Par(1)==============", "Alpha 1 runs.", "Alpha 2 runs.",
                           "= Par(2)==============", "Beta 3 walks.", "= Par(3)==============",
                           "Gamma 4 sits.", "Gamma 5 sits.", "= Par(4)==============",
                           "Delta 6 ends."};
    // Par(3) stands twice on side B. The first is a copy of A's marker, facing it where B has no
    // break; the second is B's own third marker, which faces A's Par(4). The sentences around them
    // keep their partners.
    const Lines expectB = {"= Par(1)==============", "Alfa 1 corre.", "Alfa 2 corre.",
                           "= Par(2)==============", "Beta 3 anda.", "= Par(3)==============",
                           "Gama 4 senta.",
                           "Gama 5 senta.", "= Par(3)==============", "Delta 6 acaba."};
    EXPECT_EQ(r.a.Lines(), expectA);
    EXPECT_EQ(r.b.Lines(), expectB);
}

// "=" stands for any marker line: which of two markers in a row faces the other side's may
// go either way.
Lines MarkersAsEquals(const LineList& rows) {
    Lines out;
    for (const auto row : rows) out.emplace_back(IsMarkerLine(row) ? "=" : std::string(row));
    return out;
}

// Texts whose paragraph breaks disagree, as DIVIDING gives them (markers, empty lines): the
// sentences pair up across the markers, every marker row holds markers on both sides, and no
// row with one empty side counts as sure (0.9 and above, the window's "sure").
TEST(ProposeAlignment, MarkersThatDisagreeAreEvidenceNotWalls) {
    // One marker text serves for all, as the comparison reduces markers to \"=\". In the second
    // case each side has two markers but three marker rows are expected: one pairs up after the
    // first sentence, A's other one there is copied to B, and B's last is copied to A.
    const std::string m = "= Par(1)==============";
    const struct {
        const char* what;
        Lines a, b, rowsA, rowsB; // rows with "=" for markers
    } cases[] = {
        {"B joins A's first two paragraphs; A has blank lines between paragraphs",
         {"The cat slept on the mat. ", "It was warm.", m, "", m, "The dog ran to the park.", m,
          "", m, "The bird sang in the tree. ", "It was morning.", m, ""},
         {Sj("猫はマットの上で眠った。"), Sj("暖かかった。"), Sj("犬は公園へ走った。"), "", m, "", m,
          Sj("鳥は木の中で歌った。"), Sj("朝だった。"), "", m, ""},
         {"The cat slept on the mat. ", "It was warm.", "=", "=", "The dog ran to the park.", "=",
          "=", "The bird sang in the tree. ", "It was morning.", "="},
         {Sj("猫はマットの上で眠った。"), Sj("暖かかった。"), "=", "=", Sj("犬は公園へ走った。"), "=",
          "=", Sj("鳥は木の中で歌った。"), Sj("朝だった。"), "="}},
        {"as many markers, but A's blank line stands before the second paragraph, B's after it",
         {"One runs here.", m, m, "Two walks there.", "Three sits down."},
         {"Uno corre aqui.", m, "Dos anda alli.", "Tres se sienta.", m},
         {"One runs here.", "=", "=", "Two walks there.", "Three sits down.", "="},
         {"Uno corre aqui.", "=", "=", "Dos anda alli.", "Tres se sienta.", "="}},
    };
    for (const auto& c : cases) {
        const AlignResult r = ProposeAlignment(ToList(c.a), ToList(c.b), nullptr);
        EXPECT_EQ(MarkersAsEquals(r.a), c.rowsA) << c.what;
        EXPECT_EQ(MarkersAsEquals(r.b), c.rowsB) << c.what;
        for (std::size_t row = 0; row < r.a.Count() && row < r.confidence.size(); ++row) {
            if (r.a[row].empty() != r.b[row].empty()) {
                EXPECT_LT(r.confidence[row], 0.9) << c.what << ", row " << row;
            }
        }
    }
}

TEST(ProposeAlignment, ProgressRisesAndFalseCancels) {
    Lines a, b;
    AddContext(a, b, 0, 600);
    const LineList la = ToList(a), lb = ToList(b);
    std::vector<double> seen;
    // The callback gets the fraction done, and its return value tells whether to go on.
    ProposeAlignment(la, lb, nullptr, {}, [&](double f) {
        seen.push_back(f);
        return true;
    });
    // An ASSERT, because front() and back() below need a value that was reported.
    ASSERT_GE(seen.size(), 2u);
    for (std::size_t k = 1; k < seen.size(); ++k) EXPECT_GE(seen[k], seen[k - 1]);
    EXPECT_GE(seen.front(), 0.0);
    EXPECT_DOUBLE_EQ(seen.back(), 1.0);

    int calls = 0;
    // Returns true for the first two calls and false for the third. The count of exactly 3
    // afterwards shows that the callback is not called again once it has refused.
    EXPECT_THROW(ProposeAlignment(la, lb, nullptr, {}, [&](double) { return ++calls < 3; }),
                 AlignCancelled);
    EXPECT_EQ(calls, 3);
}

TEST(ProposeAlignment, RejectsOptionsOutOfRange) {
    AlignOptions o;
    o.passes = 0;
    EXPECT_THROW(ProposeAlignment(ToList({"a"}), ToList({"b"}), nullptr, o), std::invalid_argument);
    // Back to the defaults, so that the second exception can come only from the 4-1 bead and not
    // from passes.
    o = {};
    o.kinds.push_back({4, 1});
    EXPECT_THROW(ProposeAlignment(ToList({"a"}), ToList({"b"}), nullptr, o), std::invalid_argument);
}

// A small dictionary in the EDICT format, written as the edict package has it (EUC-JP).
std::string WriteDictionary(const test::TempDir& dir) {
    // An entry is a headword, a reading in brackets where there is one, and glosses between
    // slashes. The last entry has no reading, so both forms are loaded.
    const std::string text = "　？？？ /EDICT test file/\n"
                             "図書館 [としょかん] /(n) library/\n"
                             "病院 [びょういん] /(n) hospital/infirmary/\n"
                             "ファイル /(n) (comp) file/\n";
    return dir.Write("edict", SjisToEuc(Sj(text.c_str())));
}

TEST(AlignDictionary, FindsHeadwordsAndReadingsInSentences) {
    test::TempDir dir;
    const AlignDictionary d = AlignDictionary::Load(WriteDictionary(dir));
    std::vector<std::uint32_t> hits;
    d.Lookup(Sj("病院の図書館のファイル、としょかん。"), hits);
    std::vector<std::string> glosses;
    for (const auto h : hits) glosses.emplace_back(d.Glosses(h));
    // Hits come in the order of the text. The library entry appears twice, once by its headword
    // and once by its reading, and the glosses come back without the outer slashes.
    EXPECT_EQ(glosses, (std::vector<std::string>{"(n) hospital/infirmary", "(n) library",
                                                 "(n) (comp) file", "(n) library"}));
    hits.clear();
    d.Lookup(Sj("院図"), hits); // no headword, only pieces of two
    EXPECT_TRUE(hits.empty());
}

TEST(AlignDictionary, ReportsMissingAndForeignFiles) {
    test::TempDir dir;
    EXPECT_THROW(AlignDictionary::Load(dir.File("absent")), std::runtime_error);
    EXPECT_THROW(AlignDictionary::Load(dir.Write("plain", "no entries here\nat all\n")),
                 std::runtime_error);
}

// Lines that share a headword make one entry: each gloss once, and no more than kMaxGlosses
// however often the file repeats the headword.  EUC-JP: 日本 is C6FC CBDC, 病院 C9C2 B1A1.
TEST(AlignDictionary, KeepsOneEntryPerHeadword) {
    test::TempDir dir;
    // A thousand lines with the same headword and a different gloss each, so that dropping
    // duplicates does not shorten the list and only the limit can.
    std::string repeated;
    for (int n = 0; n < 1000; ++n)
        repeated += "\xc6\xfc\xcb\xdc /(n) word" + std::to_string(n) + " japan/\n";
    // An empty glosses list marks the case that is checked by count instead of by comparison with
    // a fixed list.
    const struct {
        const char* what;
        std::string file, text;
        std::vector<std::string> glosses; // of every hit, in order
    } cases[] = {
        {"a headword on two lines, one gloss on both",
         "\xc9\xc2\xb1\xa1 /(n) hospital/\n\xc9\xc2\xb1\xa1 /(n) hospital/infirmary/\n",
         Sj("病院"),
         {"(n) hospital/infirmary"}},
        {"a headword repeated a thousand times", repeated, Sj("日本の日本"), {}},
    };
    for (const auto& c : cases) {
        const AlignDictionary d = AlignDictionary::Load(dir.Write("edict", c.file));
        EXPECT_EQ(d.Size(), 1u) << c.what;
        std::vector<std::uint32_t> hits;
        d.Lookup(c.text, hits);
        std::vector<std::string> glosses;
        for (const auto h : hits) glosses.emplace_back(d.Glosses(h));
        if (!c.glosses.empty()) {
            EXPECT_EQ(glosses, c.glosses) << c.what;
            continue;
        }
        ASSERT_EQ(glosses.size(), 2u) << c.what; // one hit per occurrence
        const std::string& g = glosses[0];
        // Glosses are separated by slashes, so there is one more gloss than slashes: \"(n)
        // hospital/infirmary\" has one slash and two glosses.
        EXPECT_EQ(std::count(g.begin(), g.end(), '/') + 1,
                  static_cast<std::ptrdiff_t>(AlignDictionary::kMaxGlosses))
            << c.what;
        // The glosses kept are the first ones in the file. The 16 characters include the slash,
        // which shows that word0 is a gloss of its own.
        EXPECT_EQ(g.substr(0, 16), "(n) word0 japan/") << c.what;
    }
}

// Files too large or endless are refused before they are read whole.
TEST(AlignDictionary, RefusesHugeAndEndlessFilesEarly) {
    test::TempDir dir;
    const std::string huge = dir.Write("huge", "");
    // Extends the empty file to one byte above the limit without writing data. It reads as zero
    // bytes, like the device, so the message \"is too large\" shows that the size was checked
    // before the content.
    std::filesystem::resize_file(huge, AlignDictionary::kMaxFileBytes + 1); // sparse
    const struct {
        const char* what;
        std::string path, message;
    } cases[] = {
        {"a regular file above the limit", huge, "is too large"},
        {"a device that sends zero bytes forever", "/dev/zero", "holds a zero byte"},
    };
    for (const auto& c : cases) {
        // EXPECT_THROW would not show the message, and the message tells which check refused the
        // file. ADD_FAILURE only records and does not throw, so the handler below does not swallow
        // it.
        try {
            AlignDictionary::Load(c.path);
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
}

// Two English sentences of about the same length against one Japanese: only the dictionary
// tells which of them it translates, whichever comes first.
TEST(ProposeAlignment, DictionaryDecidesWhichSentenceHasAPartner) {
    test::TempDir dir;
    const AlignDictionary d = AlignDictionary::Load(WriteDictionary(dir));
    const std::string library = "The library opens at nine.", hospital = "The hospital closes late.";
    const std::string byoin = "病院は遅く閉まる。"; // UTF-8, the text the program aligns
    AlignOptions oneToOne;
    // Without beads that join lines, the one Japanese sentence can face only one of the two
    // English ones, and the other must stand alone.
    oneToOne.kinds = {{1, 1}, {1, 0}, {0, 1}};
    const AlignResult first = ProposeAlignment(ToList({library, hospital}), ToList({byoin}), &d, oneToOne);
    EXPECT_EQ(first.a.Lines(), (Lines{library, hospital}));
    EXPECT_EQ(first.b.Lines(), (Lines{"", byoin}));
    const AlignResult second = ProposeAlignment(ToList({hospital, library}), ToList({byoin}), &d, oneToOne);
    EXPECT_EQ(second.a.Lines(), (Lines{hospital, library}));
    EXPECT_EQ(second.b.Lines(), (Lines{byoin, ""}));
}

TEST(ScanSentence, ReadsTheTokensBothSidesKeep) {
    // Expected tokens show what is normalized: words in lower case, 1,024 without its comma,
    // full-width digits, brackets and format strings as ASCII. Japanese words give no token but
    // count in chars, which counts characters and not bytes: the second text has 16.
    const struct {
        std::string text;
        std::vector<std::string> tokens; // kind letter and text
        std::size_t chars;
    } cases[] = {
        {"Copied 1,024 files (%s) to {0}!", {"wcopied", "n1024", "wfiles", "p(", "f%s", "p)", "wto", "f{0}", "p!"}, 31},
        {Sj("ファイル％ｓを１２回（再）読む？"), {"f%s", "n12", "p(", "p)", "p?"}, 16},
        {"Use --no-clobber, don't %-5.2lf%%", {"wuse", "w--no-clobber", "wdon", "wt", "f%-5.2lf", "p%", "p%"}, 33},
        {"\x82", {}, 1},
    };
    for (const auto& c : cases) {
        const SentenceScan s = ScanSentence(c.text, InternalEncoding::Cp932);
        std::vector<std::string> got;
        // The letter is picked by the numeric value of the kind, so \"nwfp\" must follow the order
        // of its enumerators; a change there needs the same change here.
        for (const auto& t : s.tokens)
            got.push_back(std::string(1, "nwfp"[static_cast<int>(t.kind)]) + t.text);
        EXPECT_EQ(got, c.tokens) << c.text;
        EXPECT_EQ(s.chars, c.chars) << c.text;
    }
    EXPECT_EQ(EnglishStem("Libraries"), "librar");
    EXPECT_EQ(EnglishStem("failed"), EnglishStem("fail"));
    // An empty stem is the result for a word such as \"the\", so a caller has to expect one.
    EXPECT_EQ(EnglishStem("the"), "");
}

} // namespace
