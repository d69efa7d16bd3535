// AlignmentStream: the rows of an alignment made a paragraph at a time, for texts of any size.
#include "align/AlignmentStream.h"

#include "align/AlignDictionary.h"
#include "align/AlignModel.h"
#include "align/AlignPasses.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace qm {
namespace {

// Paragraph k of a text: the sentences before its first marker line (k = 0), or marker line k
// and the sentences after it.  The sentences of paragraph k are [ParagraphStart, ParagraphEnd).
std::size_t ParagraphStart(const ParagraphText& text, std::size_t k) noexcept {
    return k == 0 ? 0 : text.SentencesBefore(k - 1);
}
std::size_t ParagraphEnd(const ParagraphText& text, std::size_t k) noexcept {
    return k < text.Markers() ? text.SentencesBefore(k) : text.Sentences();
}

// Sentences from .. from + count - 1 on one line, as ProposeAlignment joins a row's sentences.
std::string JoinedSentences(const ParagraphText& text, std::size_t from, std::size_t count,
                            InternalEncoding encoding) {
    std::string out;
    for (std::size_t i = from; i < from + count; ++i)
        out = i == from ? std::string(text.Sentence(i))
                        : JoinSentences(out, text.Sentence(i), encoding);
    return out;
}

// Frees what text holds (assigning an empty one may keep a string's room).
void Release(ParagraphText& text) {
    const ParagraphText gone = std::move(text);
}

// The views of a text's sentences, none of them a marker, as ReadItems reads a side.
std::vector<std::string_view> SentenceViews(const ParagraphText& text) {
    std::vector<std::string_view> views;
    views.reserve(text.Sentences());
    for (std::size_t i = 0; i < text.Sentences(); ++i) views.push_back(text.Sentence(i));
    return views;
}

} // namespace

bool MarkersAreWalls(const ParagraphText& a, const ParagraphText& b) {
    if (a.Markers() != b.Markers()) return false;
    for (std::size_t k = 0; k <= a.Markers(); ++k) {
        const bool emptyA = ParagraphStart(a, k) == ParagraphEnd(a, k);
        const bool emptyB = ParagraphStart(b, k) == ParagraphEnd(b, k);
        if (emptyA != emptyB) return false;
    }
    return true;
}

struct AlignmentStream::State {
    // One side of the rows, read from the rows made so far.
    class Rows final : public LineSource {
    public:
        Rows(State& state, int side) : state_(state), side_(side) {}
        bool Next(std::string_view& line) override { return state_.Next(side_, line); }

    private:
        State& state_;
        int side_;
    };

    State(ParagraphText textA, ParagraphText textB, const AlignDictionary* dict,
          const AlignOptions& opt)
        : a(std::move(textA)), b(std::move(textB)), o(opt), walled(MarkersAreWalls(a, b)) {
        if (!walled) {
            // The texts as lines, and nothing else of them, while the whole texts are aligned.
            LineList linesA = a.NonEmptyLines();
            Release(a);
            LineList linesB = b.NonEmptyLines();
            Release(b);
            whole = ProposeAlignment(linesA, linesB, dict, opt);
            return;
        }
        if (o.passes < 1) throw std::invalid_argument("The aligner needs at least one pass");
        if (!(o.lexicalWeight >= 0)) throw std::invalid_argument("The lexical weight must be >= 0");
        for (const BeadKind k : {BeadKind{1, 0}, BeadKind{0, 1}})
            if (std::find(o.kinds.begin(), o.kinds.end(), k) == o.kinds.end()) o.kinds.push_back(k);
        FitModel(dict);
    }

    // Items for the sentences alone: markers that are walls stand in no search.  ReadItems
    // then lets a sentence's joinable count run on into the next paragraph, which changes no
    // cost: it only forbids beads that would cross the paragraph's end, which no search of
    // one paragraph asks about.  Every other figure (lengths, features and their weights, the
    // first guess, the chance similarity, the refits) leaves marker items out anyway, so the
    // model comes out as ProposeAlignment's.
    void FitModel(const AlignDictionary* dict) {
        {
            const std::vector<std::string_view> viewsA = SentenceViews(a),
                                                viewsB = SentenceViews(b);
            items = ReadItems(viewsA, std::vector<bool>(viewsA.size(), false), viewsB,
                              std::vector<bool>(viewsB.size(), false), dict, o.encoding);
        }
        // The search never reads the dictionary: its pages need not stay while it runs.
        if (dict) dict->ReleaseResidentPages();
        passes.emplace(items, o);
        for (int pass = 0; pass + 1 < o.passes; ++pass) {
            StartPass(pass);
            std::vector<PathBead> all;
            for (std::size_t k = 0; k <= a.Markers(); ++k) Search(k, all);
            passes->Refit(all);
            previous = std::move(all);
        }
        StartPass(o.passes - 1);
    }

    void StartPass(int pass) {
        passes->StartPass(pass);
        previousAt = 0;
    }

    // Searches paragraph k in this pass and appends its path to out, in sentence numbers.
    void Search(std::size_t k, std::vector<PathBead>& out) {
        const std::size_t a0 = ParagraphStart(a, k), a1 = ParagraphEnd(a, k);
        const std::size_t b0 = ParagraphStart(b, k), b1 = ParagraphEnd(b, k);
        // The previous pass's path through this paragraph: its beads come next, each taking a
        // sentence before the paragraph's end on one side at least.
        guide.clear();
        for (; previousAt < previous.size(); ++previousAt) {
            PathBead bead = previous[previousAt];
            if (bead.a >= a1 && bead.b >= b1) break;
            bead.a -= static_cast<std::uint32_t>(a0);
            bead.b -= static_cast<std::uint32_t>(b0);
            guide.push_back(bead);
        }
        for (PathBead& bead : passes->Search(a0, a1 - a0, b0, b1 - b0, &guide)) {
            bead.a += static_cast<std::uint32_t>(a0);
            bead.b += static_cast<std::uint32_t>(b0);
            out.push_back(bead);
        }
    }

    // Appends the rows of the next paragraph in the last pass; false when none is left.
    bool MakeRows() {
        if (!walled || paragraph > a.Markers()) return false;
        const std::size_t k = paragraph++;
        if (k > 0) {
            // Marker rows one after another make one entry.
            const auto marker = static_cast<std::uint32_t>(k - 1);
            if (!pending.empty() && pending.back().markers &&
                pending.back().a + pending.back().na == marker) {
                ++pending.back().na;
                ++pending.back().nb;
            } else {
                pending.push_back({true, marker, 1, marker, 1});
            }
        }
        beads.clear();
        Search(k, beads);
        for (const PathBead& bead : beads)
            pending.push_back({false, static_cast<std::uint32_t>(bead.a), bead.kind.a,
                               static_cast<std::uint32_t>(bead.b), bead.kind.b});
        return true;
    }

    bool Next(int side, std::string_view& line) {
        if (!walled) {
            std::size_t& at = cursor[side].entry;
            const LineList& lines = side == 0 ? whole.a : whole.b;
            if (at >= lines.Count()) return false;
            line = lines[at++];
            return true;
        }
        const ParagraphText& text = side == 0 ? a : b;
        Cursor& at = cursor[side];
        for (;;) {
            if (at.entry >= first + pending.size()) {
                if (!MakeRows()) return false;
                continue;
            }
            const Pending& p = pending[at.entry - first];
            const std::uint32_t from = side == 0 ? p.a : p.b, count = side == 0 ? p.na : p.nb;
            if (!p.markers) {
                line = made[side] = JoinedSentences(text, from, count, o.encoding);
                ++at.entry;
                break;
            }
            if (at.offset < count) {
                line = text.Marker(from + at.offset++, room[side]);
                break;
            }
            // The last run made may grow with the next paragraph's marker.
            if (at.entry + 1 == first + pending.size() && MakeRows()) continue;
            ++at.entry;
            at.offset = 0;
        }
        // Entries that both sides have left are done with: the lines handed out live in
        // made and room.
        while (!pending.empty() && first < std::min(cursor[0].entry, cursor[1].entry)) {
            pending.pop_front();
            ++first;
        }
        return true;
    }

    ParagraphText a, b;
    AlignOptions o;
    bool walled;
    AlignResult whole; // the rows when the markers are no walls

    AlignItems items;
    std::optional<AlignPasses> passes;
    std::vector<PathBead> previous; // the previous pass's path through the whole texts
    std::size_t previousAt = 0;     // the first bead of it not yet used as a guide
    std::vector<PathBead> guide, beads;

    std::size_t paragraph = 0; // the next one the last pass searches
    // A run of rows made and not yet read by both sides: sentences a .. a + na - 1 beside
    // b .. b + nb - 1, or the marker lines a .. a + na - 1 of both sides (a == b, na == nb).
    struct Pending {
        bool markers;
        std::uint32_t a, na, b, nb;
    };
    std::deque<Pending> pending;
    std::size_t first = 0; // the number of pending.front()
    // Where each side reads: an entry of pending (counted from the first ever made), and in
    // a run of markers how many it has read.  The rows of whole when the markers are no walls.
    struct Cursor {
        std::size_t entry = 0;
        std::uint32_t offset = 0;
    };
    Cursor cursor[2];
    std::string made[2];                // each side's last row of sentences
    char room[2][kMarkerLineRoom] = {}; // each side's last marker line made from its number
    Rows left{*this, 0}, right{*this, 1};
};

AlignmentStream::AlignmentStream(ParagraphText a, ParagraphText b, const AlignDictionary* dict,
                                 const AlignOptions& opt)
    : state_(std::make_unique<State>(std::move(a), std::move(b), dict, opt)) {}

AlignmentStream::~AlignmentStream() = default;

bool AlignmentStream::Streamed() const noexcept {
    return state_->walled;
}

LineSource& AlignmentStream::Left() noexcept {
    return state_->left;
}

LineSource& AlignmentStream::Right() noexcept {
    return state_->right;
}

} // namespace qm
