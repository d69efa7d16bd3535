// Tests of the aligner on long texts: the anchors' band, false anchors, sentences left alone.
#include "align/Aligner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace qm;

namespace {

constexpr InternalEncoding kUtf8 = InternalEncoding::Utf8;

// A generated text and its "translation": English-like sentences on side A, and on side B
// each word as kana of about half its letters, so that the sides share no word, only the
// numbers a test puts in.  Some sentences of each side have no partner.
struct Parallel {
    std::vector<std::string> a, b;
    std::vector<std::pair<int, int>> truth; // bead per row: A index or -1, B index or -1
};

std::string Kana(const std::string& word) {
    static const char* const kKana[] = {"\xe3\x81\x8b", "\xe3\x81\x8d", "\xe3\x81\x8f",
                                        "\xe3\x81\x95", "\xe3\x81\x97", "\xe3\x81\x9f",
                                        "\xe3\x81\xaa", "\xe3\x81\xae", "\xe3\x82\x82",
                                        "\xe3\x82\x8b"};
    std::string out;
    for (std::size_t k = 0; k < (word.size() + 1) / 2; ++k)
        out += kKana[static_cast<unsigned char>(word[k * 2]) % 10];
    return out;
}

Parallel Generate(std::size_t pairs, unsigned seed) {
    static const char* const kWords[] = {"the",    "system", "file",  "reads",  "a",
                                         "value",  "from",   "disk",  "when",   "user",
                                         "starts", "this",   "tool",  "prints", "every",
                                         "line",   "option", "sets",  "width",  "of",
                                         "output", "error",  "shows", "help",   "text"};
    std::mt19937 rng(seed);
    Parallel p;
    for (std::size_t k = 0; k < pairs; ++k) {
        std::string en, ja;
        const int words = 3 + static_cast<int>(rng() % 14);
        for (int w = 0; w < words; ++w) {
            const std::string word = kWords[rng() % std::size(kWords)];
            en += (w ? " " : "") + word;
            ja += Kana(word);
        }
        en += ".";
        ja += "\xe3\x80\x82";
        // One pair in twenty-five loses its English or its Japanese side.
        const unsigned fate = rng() % 50;
        if (fate != 0) p.a.push_back(en);
        if (fate != 1) p.b.push_back(ja);
        p.truth.emplace_back(fate != 0 ? static_cast<int>(p.a.size()) - 1 : -1,
                             fate != 1 ? static_cast<int>(p.b.size()) - 1 : -1);
    }
    return p;
}

LineList ToList(const std::vector<std::string>& lines) {
    LineList list;
    for (const auto& l : lines) list.AddLine(l);
    return list;
}

// The beads of a result as the index ranges of the sentences each row holds: the aligner keeps
// every sentence once and in order, so a row is the join of the next sentences that make it.
std::set<std::pair<std::vector<int>, std::vector<int>>> Beads(const AlignResult& r,
                                                              const std::vector<std::string>& a,
                                                              const std::vector<std::string>& b) {
    std::set<std::pair<std::vector<int>, std::vector<int>>> out;
    std::size_t na = 0, nb = 0;
    const auto take = [](std::string_view row, const std::vector<std::string>& side,
                         std::size_t& next) {
        std::vector<int> held;
        std::string joined;
        while (joined != row && next < side.size() && joined.size() < row.size()) {
            joined = held.empty() ? side[next] : JoinSentences(joined, side[next], kUtf8);
            held.push_back(static_cast<int>(next++));
        }
        return held;
    };
    for (std::size_t row = 0; row < r.a.Count(); ++row) {
        auto ha = take(r.a[row], a, na);
        auto hb = take(r.b[row], b, nb);
        out.emplace(std::move(ha), std::move(hb));
    }
    EXPECT_EQ(na, a.size());
    EXPECT_EQ(nb, b.size());
    return out;
}

std::size_t Differing(const std::set<std::pair<std::vector<int>, std::vector<int>>>& x,
                      const std::set<std::pair<std::vector<int>, std::vector<int>>>& y) {
    std::size_t d = 0;
    for (const auto& bead : x) d += y.count(bead) == 0 ? 1 : 0;
    return d;
}

AlignResult Align(const Parallel& p, bool anchors = true) {
    AlignOptions opt;
    opt.encoding = kUtf8;
    opt.anchors = anchors;
    return ProposeAlignment(ToList(p.a), ToList(p.b), nullptr, opt);
}

// Gives every `every`-th pair the same number on both sides: true anchors.
void AddTrueNumbers(Parallel& p, std::size_t every) {
    for (std::size_t k = 0; k < p.truth.size(); k += every) {
        const auto [i, j] = p.truth[k];
        if (i < 0 || j < 0) continue;
        const std::string number = " " + std::to_string(1000 + k);
        p.a[static_cast<std::size_t>(i)] += number;
        p.b[static_cast<std::size_t>(j)] += number;
    }
}

TEST(AnchorBand, FindsThePathTheDiagonalSearchFinds) {
    // With anchors or without, the search settles on the same alignment; the anchors only
    // narrow the band it looks in.
    for (const unsigned seed : {1u, 2u, 3u}) {
        Parallel p = Generate(600, seed);
        AddTrueNumbers(p, 20);
        const auto guided = Beads(Align(p), p.a, p.b);
        const auto plain = Beads(Align(p, false), p.a, p.b);
        EXPECT_EQ(Differing(guided, plain), 0u) << "seed " << seed;
    }
}

TEST(AnchorBand, AFalseAnchorMovesAPairOrTwoNotTheRest) {
    const struct {
        const char* what;
        std::size_t trueEvery; // 0: no true anchors at all
        std::vector<std::pair<std::size_t, std::size_t>> falsePairs; // A row, B row sharing a token
        std::string token;
    } rows[] = {
        // a year in an early English sentence and a late Japanese one
        {"a number far ahead", 20, {{40, 450}}, "1947"},
        // "Chapter 12" near the end beside "Libro 12" near the start
        {"a number far behind", 20, {{500, 30}}, "12"},
        // two false anchors side by side agree with each other but cross the true ones
        {"two that agree", 20, {{100, 400}, {101, 401}}, "Zorglub"},
        // with no true anchor to outweigh them, false anchors that disagree are no anchors
        {"no true anchors", 0, {{60, 420}, {300, 500}}, "Zorglub"},
    };
    for (const auto& r : rows) {
        Parallel p = Generate(600, 7);
        if (r.trueEvery > 0) AddTrueNumbers(p, r.trueEvery);
        const auto clean = Beads(Align(p), p.a, p.b);
        Parallel q = p;
        for (const auto& [i, j] : r.falsePairs) {
            q.a[i] += " " + r.token;
            q.b[j] += " " + r.token;
        }
        const auto dirty = Beads(Align(q), q.a, q.b);
        EXPECT_LE(Differing(clean, dirty), 2 * r.falsePairs.size()) << r.what;
    }
}

TEST(CapLoneRows, ASentenceAloneIsNoSurerThanThePairingsBesideIt) {
    const struct {
        const char* what;
        std::vector<std::string> a, b;
        std::vector<double> before, after;
    } rows[] = {
        // a doubtful pairing before the lone sentence caps it
        {"doubt before", {"A1", "A2", "A3"}, {"B1", "", "B3"}, {0.4, 1.0, 0.95}, {0.4, 0.4, 0.95}},
        // and one after it
        {"doubt after", {"A1", "", "A3"}, {"B1", "B2", "B3"}, {0.99, 0.97, 0.6}, {0.99, 0.6, 0.6}},
        // beside sure pairings it stays sure
        {"sure around", {"A1", "A2", "A3"}, {"B1", "", "B3"}, {0.99, 0.98, 0.95}, {0.99, 0.95, 0.95}},
        // markers are no sentences: the pairing beyond them counts
        {"across a marker", {"A1", "= Par(1)==", "A2"}, {"B1", "= Par(1)==", ""}, {0.3, 1.0, 1.0}, {0.3, 1.0, 0.3}},
        // the other side has no sentence at all: nothing caps
        {"nothing beside", {"A1", "A2"}, {"", ""}, {1.0, 0.9}, {1.0, 0.9}},
    };
    for (const auto& r : rows) {
        std::vector<double> c = r.before;
        CapLoneRows(ToList(r.a), ToList(r.b), c);
        EXPECT_EQ(c, r.after) << r.what;
    }
}

} // namespace
