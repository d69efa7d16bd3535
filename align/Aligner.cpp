// Aligner: paragraphs as walls when their markers agree, else markers as evidence; the result rows.
#include "align/Aligner.h"

#include "align/AlignDictionary.h"
#include "align/AlignModel.h"
#include "align/AlignPasses.h"
#include "textio/CharRule.h"
#include "textio/CodePage932.h"
#include "textio/ParagraphMarker.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace qm {
namespace {

// The non-empty lines of one side, and where its paragraphs start.
struct Side {
    std::vector<std::string_view> text;
    std::vector<bool> marker;
    std::vector<std::size_t> cuts; // paragraph k holds items cuts[k] .. cuts[k + 1] - 1

    explicit Side(const LineList& lines) {
        cuts.push_back(0);
        for (const std::string_view line : lines) {
            if (line.empty()) continue;
            const bool m = IsMarkerLine(line);
            if (m && !text.empty()) cuts.push_back(text.size());
            text.push_back(line);
            marker.push_back(m);
        }
        if (cuts.back() != text.size() || cuts.size() == 1) cuts.push_back(text.size());
        // A text that opens with a marker has an empty paragraph before it.
        if (!text.empty() && marker[0]) cuts.insert(cuts.begin(), 0);
    }
    std::size_t Paragraphs() const noexcept { return cuts.size() - 1; }
    std::size_t Items() const noexcept { return cuts.back(); }
    // Lets the lines' views go once the items are read; the paragraphs stay.  (A fresh vector
    // frees the memory, where assigning {} would keep it.)
    void DropText() {
        text = decltype(text)();
        marker = decltype(marker)();
    }
};

// Items a0 .. a1 - 1 of A face b0 .. b1 - 1 of B; when walled is true both ranges open with a
// marker and those two share a row.  Otherwise the markers inside are items of the search.
struct Group {
    std::size_t a0, a1, b0, b1;
    bool walled;
};

// Sentences, not markers, in paragraph k.
std::size_t SentencesIn(const Side& side, std::size_t k) {
    return side.cuts[k + 1] - side.cuts[k] - (k > 0 ? 1 : 0);
}

// True when the k-th markers of both sides can stand on one row with no row crossing them:
// the sides have as many, and no paragraph with sentences faces one without.  A paragraph
// facing an empty one is far more likely a missed or extra break than a paragraph left out.
bool MarkersAreWalls(const Side& a, const Side& b) {
    if (a.Paragraphs() != b.Paragraphs()) return false;
    for (std::size_t k = 0; k < a.Paragraphs(); ++k)
        if ((SentencesIn(a, k) == 0) != (SentencesIn(b, k) == 0)) return false;
    return true;
}

// The groups the sentence search runs over: one per paragraph when the markers are walls,
// else the whole texts, where markers are evidence: facing each other is cheaper than
// standing alone, but a sentence pairing across a lone marker costs no more than that.
std::vector<Group> GroupsOf(const Side& a, const Side& b) {
    if (!MarkersAreWalls(a, b)) return {{0, a.Items(), 0, b.Items(), false}};
    std::vector<Group> groups;
    for (std::size_t k = 0; k < a.Paragraphs(); ++k)
        groups.push_back({a.cuts[k], a.cuts[k + 1], b.cuts[k], b.cuts[k + 1], k > 0});
    return groups;
}

std::string JoinItems(const Side& side, std::size_t from, std::size_t count,
                      InternalEncoding encoding) {
    std::string out;
    for (std::size_t i = from; i < from + count; ++i)
        out = i == from ? std::string(side.text[i]) : JoinSentences(out, side.text[i], encoding);
    return out;
}

// True when the character c is a space: ASCII, a tab or the full-width space.
bool IsSpace(std::string_view c, InternalEncoding encoding) noexcept {
    if (c == " " || c == "\t") return true;
    switch (encoding) {
    case InternalEncoding::Cp932: return c == "\x81\x40";
    case InternalEncoding::Utf8: return c == "\xe3\x80\x80";
    }
    return false;
}

// Appends one row.  A marker facing an empty line gets a copy of itself there, so that every
// row holds a marker on both sides or on neither and removing markers keeps the rows in step.
void AddRow(AlignResult& result, std::string left, std::string right, double confidence) {
    if (left.empty() && IsMarkerLine(right)) left = right;
    if (right.empty() && IsMarkerLine(left)) right = left;
    result.a.AddLine(left);
    result.b.AddLine(right);
    result.confidence.push_back(confidence);
}

} // namespace

void CapLoneRows(const LineList& a, const LineList& b, std::vector<double>& confidence) {
    const auto text = [](std::string_view line) { return !line.empty() && !IsMarkerLine(line); };
    const std::size_t rows = confidence.size();
    // Down and then up, each side's last row with a sentence caps the other side's lone ones.
    for (const bool down : {true, false}) {
        double lastA = 1, lastB = 1;
        for (std::size_t k = 0; k < rows; ++k) {
            const std::size_t r = down ? k : rows - 1 - k;
            const bool onA = text(a[r]), onB = text(b[r]);
            double& c = confidence[r];
            if (onA && !onB) c = std::min(c, lastB);
            if (onB && !onA) c = std::min(c, lastA);
            if (onA) lastA = c;
            if (onB) lastB = c;
        }
    }
}

std::string JoinSentences(std::string_view left, std::string_view right,
                          InternalEncoding encoding) {
    if (left.empty()) return std::string(right);
    if (right.empty()) return std::string(left);
    // Walk left from its start: a trail byte can look like a lead byte, so only the walk
    // knows where its last character begins.
    bool lastWide = false;
    std::size_t last = 0;
    for (std::size_t p = 0; p < left.size();) {
        last = p;
        lastWide = IsWideChar(left, p, encoding);
        p += CharLength(left, p, encoding);
    }
    const bool firstWide = IsWideChar(right, 0, encoding);
    const bool spaced = IsSpace(left.substr(last), encoding) ||
                        IsSpace(right.substr(0, CharLength(right, 0, encoding)), encoding);
    std::string out;
    out.reserve(left.size() + right.size() + 1);
    out.append(left);
    if (!spaced && !(lastWide && firstWide)) out += ' ';
    out.append(right);
    return out;
}

namespace {

// One row of the result: items a .. a + na - 1 of A beside b .. b + nb - 1 of B.
struct RowItems {
    std::size_t a, na, b, nb;
    double confidence;
};

// The rows of the alignment of the two sides' items, searched as ProposeAlignment says.  The
// search's tables are gone when it returns, before any row's text is put together.
std::vector<RowItems> AlignRows(Side sa, Side sb, const AlignDictionary* dict,
                                const AlignOptions& o,
                                const std::function<bool(double)>& progress) {
    const AlignItems items = ReadItems(sa.text, sa.marker, sb.text, sb.marker, dict, o.encoding);
    sa.DropText();
    sb.DropText();
    // The search never reads the dictionary: its pages need not stay while it runs.
    if (dict) dict->ReleaseResidentPages();
    AlignPasses passes(items, o);

    // Progress: each pass counts as one pass over the text.
    const double work =
        static_cast<double>(o.passes) * static_cast<double>(sa.Items() + sb.Items() + 1);
    double done = 0, reported = 0;
    const auto scaled = [&](double share) {
        return [&progress, &done, share, work](double f) {
            return !progress || progress(std::min(1.0, (done + f * share) / work));
        };
    };
    const std::vector<Group> groups = GroupsOf(sa, sb);

    std::vector<RowItems> rows;
    // Each group's path from the previous pass: later passes search a narrower band around it.
    std::vector<std::vector<PathBead>> previous(groups.size());
    for (int pass = 0; pass < o.passes; ++pass) {
        passes.StartPass(pass);
        const bool last = passes.LastPass();
        std::vector<PathBead> all;
        for (std::size_t gi = 0; gi < groups.size(); ++gi) {
            const Group& g = groups[gi];
            const std::size_t a0 = g.a0 + (g.walled ? 1 : 0), b0 = g.b0 + (g.walled ? 1 : 0);
            if (last && g.walled) rows.push_back({g.a0, 1, g.b0, 1, 1.0});
            const std::size_t n = g.a1 - a0, m = g.b1 - b0;
            const double share = static_cast<double>(n + m);
            std::vector<PathBead> beads =
                passes.Search(a0, n, b0, m, &previous[gi],
                              progress ? scaled(share) : std::function<bool(double)>{});
            if (!last) previous[gi] = beads;
            for (PathBead& bead : beads) {
                bead.a += static_cast<std::uint32_t>(a0);
                bead.b += static_cast<std::uint32_t>(b0);
                if (last)
                    rows.push_back({bead.a, bead.kind.a, bead.b, bead.kind.b, bead.posterior});
                else
                    all.push_back(bead);
            }
            done += share;
            // Many small paragraphs: report every 0.2 % rather than after each one.
            if (progress && done / work >= reported + 0.002) {
                reported = done / work;
                if (!progress(std::min(1.0, reported))) throw AlignCancelled();
            }
        }
        if (!last) passes.Refit(all);
    }
    return rows;
}

} // namespace

AlignResult ProposeAlignment(const LineList& a, const LineList& b, const AlignDictionary* dict,
                             const AlignOptions& opt, const std::function<bool(double)>& progress) {
    if (opt.passes < 1) throw std::invalid_argument("The aligner needs at least one pass");
    if (!(opt.lexicalWeight >= 0)) throw std::invalid_argument("The lexical weight must be >= 0");
    AlignOptions o = opt;
    for (const BeadKind k : {BeadKind{1, 0}, BeadKind{0, 1}})
        if (std::find(o.kinds.begin(), o.kinds.end(), k) == o.kinds.end()) o.kinds.push_back(k);

    const std::vector<RowItems> rows = AlignRows(Side(a), Side(b), dict, o, progress);
#ifdef __GLIBC__
    // The search's many blocks are free now, but glibc keeps their pages: hand them back
    // before the rows' text is made, so the two never add up.
    ::malloc_trim(0);
#endif
    const Side sa(a), sb(b);
    AlignResult result;
    // Room for the rows' text, at most one space a join and a marker's copy more than the
    // items': the lists never grow by copying what they hold.
    std::size_t bytesA = 0, bytesB = 0;
    for (const RowItems& r : rows) {
        bytesA += r.na + (r.na == 0 && r.nb > 0 ? sb.text[r.b].size() : 0);
        bytesB += r.nb + (r.nb == 0 && r.na > 0 ? sa.text[r.a].size() : 0);
        for (std::size_t k = 0; k < r.na; ++k) bytesA += sa.text[r.a + k].size();
        for (std::size_t k = 0; k < r.nb; ++k) bytesB += sb.text[r.b + k].size();
    }
    result.a.Reserve(rows.size(), bytesA);
    result.b.Reserve(rows.size(), bytesB);
    result.confidence.reserve(rows.size());
    for (const RowItems& r : rows)
        AddRow(result, JoinItems(sa, r.a, r.na, o.encoding), JoinItems(sb, r.b, r.nb, o.encoding),
               r.confidence);
    CapLoneRows(result.a, result.b, result.confidence);
    if (progress && !progress(1.0)) throw AlignCancelled();
    return result;
}

} // namespace qm
