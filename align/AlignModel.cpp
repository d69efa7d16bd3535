// AlignModel: features of sentences, the bead cost, and fitting the length model to a text.
#include "align/AlignModel.h"

#include "align/AlignDictionary.h"
#include "align/AlignTokens.h"
#include "align/Aligner.h"
#include "align/Lcg.h"
#include "align/Parallel.h"
#include "textio/CodePage932.h"
#include "textio/ParagraphMarker.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace qm {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMedianChiSquare1 = 0.4549364; // median of a chi-square with one degree
// The spread never falls below a 5 % deviation of the ratio at 100 characters: texts whose
// lengths agree too well (generated ones) would otherwise forbid any other length ratio.
constexpr double kMinRelativeSpread = 0.25;
constexpr std::size_t kMinFitBeads = 8;
constexpr double kPriorPseudoCount = 20; // beads' worth of belief in the default priors
// A side is mostly double-byte text from this share of its characters on.
constexpr double kMostlyDoubleByte = 0.3;
// A side is English text from this share of English function words among its words on.
constexpr double kEnglishSide = 0.08;
// A side is written in narrow characters when fewer than this share of them are wide.
constexpr double kNarrowSide = 0.05;
constexpr double kMinWideWeight = 1;
constexpr double kMaxWideWeight = 8;

// -log(2 (1 - Phi(z))) for z >= 0, read from a table with linear interpolation; past the
// table the asymptotic form of erfc.
class TailCost {
public:
    TailCost() {
        for (std::size_t k = 0; k < kSize; ++k)
            table_[k] = -std::log(std::erfc(static_cast<double>(k) / kSteps / std::sqrt(2.0)));
    }
    double operator()(double z) const noexcept {
        const double x = z * kSteps;
        if (x >= kSize - 1) return z * z / 2 + std::log(z * std::sqrt(std::numbers::pi / 2));
        const auto k = static_cast<std::size_t>(x);
        const double f = x - static_cast<double>(k);
        return table_[k] + f * (table_[k + 1] - table_[k]);
    }

private:
    static constexpr std::size_t kSteps = 64;
    static constexpr std::size_t kSize = 30 * kSteps;
    std::array<double, kSize> table_{};
};

const TailCost kTail;

bool IsLetter(char c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// What the aligner needs of one side before it reads the features: each sentence's counts
// (SentenceScan without its tokens, which are read again sentence by sentence) and how many of
// the side's words are the commonest English function words.
struct SideCounts {
    struct Counts {
        std::uint32_t chars = 0, wide = 0, ends = 0;
    };
    std::vector<Counts> sentences;
    std::size_t words = 0, english = 0;
};

SideCounts CountSide(const std::vector<std::string_view>& text, const std::vector<bool>& marker,
                     InternalEncoding encoding) {
    static constexpr std::array<std::string_view, 16> kEnglish = {
        "the", "of",   "to",   "and",  "is",  "in",  "for", "be",
        "not", "this", "that", "with", "are", "can", "you", "an"};
    SideCounts side;
    side.sentences.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (marker[i] || text[i].empty()) continue;
        const SentenceScan scan = ScanSentence(text[i], encoding);
        side.sentences[i] = {static_cast<std::uint32_t>(scan.chars),
                             static_cast<std::uint32_t>(scan.doubleByte),
                             static_cast<std::uint32_t>(scan.ends)};
        for (const Token& t : scan.tokens) {
            if (t.kind != TokenKind::Word) continue;
            ++side.words;
            if (std::find(kEnglish.begin(), kEnglish.end(), t.text) != kEnglish.end())
                ++side.english;
        }
    }
    return side;
}

double DoubleByteShare(const SideCounts& side) {
    std::size_t chars = 0, wide = 0;
    for (const auto& s : side.sentences) {
        chars += s.chars;
        wide += s.wide;
    }
    return chars == 0 ? 0 : static_cast<double>(wide) / static_cast<double>(chars);
}

// The share of a side's words that are the commonest English function words.
double EnglishShare(const SideCounts& side) {
    return side.words == 0 ? 0
                           : static_cast<double>(side.english) / static_cast<double>(side.words);
}

double Median(std::vector<double>& v) {
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

char KindChar(TokenKind k) noexcept {
    switch (k) {
    case TokenKind::Number: return 'n';
    case TokenKind::Word: return 'w';
    case TokenKind::Format: return 'f';
    case TokenKind::Punct: return 'p';
    }
    return '?';
}

// The share of a side's characters (UTF-8) that are Hangul syllables.
double HangulShare(const SideCounts& side, const std::vector<std::string_view>& text) {
    std::size_t chars = 0, hangul = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        chars += side.sentences[i].chars;
        const std::string_view s = text[i];
        for (std::size_t p = 0; p < s.size(); ++p) {
            // Hangul syllables are the three-byte sequences led by 0xEA..0xED.
            const auto b = static_cast<unsigned char>(s[p]);
            if (b >= 0xEA && b <= 0xED && IsHangulSyllable(Utf8CodePointAt(s, p))) ++hangul;
        }
    }
    return chars == 0 ? 0 : static_cast<double>(hangul) / static_cast<double>(chars);
}

// The side the dictionary looks up (0: A, 1: B), or -1.  An EDICT dictionary applies when
// exactly one side is mostly double-byte text, and looks that side up; a dictd one (from
// English) when one side holds clearly more English function words than the other, and looks
// the other side up.
int JapaneseSide(const AlignDictionary* dict, const SideCounts& scanA, const SideCounts& scanB) {
    if (dict == nullptr || dict->Size() == 0) return -1;
    if (dict->Format() == DictionaryFormat::Dictd) {
        const double englishA = EnglishShare(scanA), englishB = EnglishShare(scanB);
        if (englishA >= kEnglishSide && englishB < englishA / 2) return 1;
        if (englishB >= kEnglishSide && englishA < englishB / 2) return 0;
        return -1;
    }
    const double wideA = DoubleByteShare(scanA), wideB = DoubleByteShare(scanB);
    if (wideB >= kMostlyDoubleByte && wideA < kMostlyDoubleByte) return 1;
    if (wideA >= kMostlyDoubleByte && wideB < kMostlyDoubleByte) return 0;
    return -1;
}

// What one wide character counts in the lengths of each side.  When one side is written in
// narrow characters and the other mixes wide ones (Han, kana, Hangul) with narrow ones (Latin
// names, digits, spaces, marks), a wide character stands for several narrow ones: the weight
// that makes the sides' totals equal, taking each narrow character as its own twin, so that a
// sentence's length no longer depends on how much of it is copied Latin text.
std::pair<double, double> WideWeights(const SideCounts& scanA, const SideCounts& scanB) {
    double charsA = 0, wideA = 0, charsB = 0, wideB = 0;
    for (const auto& s : scanA.sentences) {
        charsA += static_cast<double>(s.chars);
        wideA += static_cast<double>(s.wide);
    }
    for (const auto& s : scanB.sentences) {
        charsB += static_cast<double>(s.chars);
        wideB += static_cast<double>(s.wide);
    }
    // The other side's characters less this side's narrow ones, over this side's wide ones.
    const auto weight = [](double otherChars, double ownNarrow, double ownWide) {
        return std::clamp((otherChars - ownNarrow) / ownWide, kMinWideWeight, kMaxWideWeight);
    };
    const bool narrowA = wideA < kNarrowSide * charsA, narrowB = wideB < kNarrowSide * charsB;
    if (narrowA && !narrowB) return {1.0, weight(charsA, charsB - wideB, wideB)};
    if (narrowB && !narrowA) return {weight(charsB, charsA - wideA, wideA), 1.0};
    return {1.0, 1.0};
}

// Feature keys (a kind character and the text) and their ids, as both sides share them.
using FeatureIds = std::unordered_map<std::string, std::uint32_t>;

// The ids a chunk hands out for keys the shared ids lack: kLocal plus the key's place among the
// chunk's new keys, until MergeChunk makes them shared.
constexpr std::uint32_t kLocal = 0x80000000u;

// A side's sentences are read in chunks of at least this many lines, on threads of their own.
constexpr std::size_t kLinesPerChunk = 4096;

// Reads a run of one side's sentences into items.  A feature the shared ids already hold gets
// its id; any other one an id of the chunk's own (kLocal and up).  The shared ids are only read,
// so that the chunks of a side can be read at once; the English side's are complete before the
// other side is read, so that it looks up only stems it can share.
class ChunkReader {
public:
    // skeletons: give words their ConsonantSkeleton too (one side writes Hangul).
    ChunkReader(const AlignDictionary* dict, int japanese, InternalEncoding encoding,
                bool skeletons, const FeatureIds& shared)
        : dict_(dict), japanese_(japanese), encoding_(encoding), skeletons_(skeletons),
          shared_(shared) {}

    // Reads lines [from, to) of side `side`; wideWeight: what one wide character counts in an
    // item's length.
    void Read(const std::vector<std::string_view>& text, const std::vector<bool>& marker,
              std::size_t from, std::size_t to, int side, double wideWeight) {
        items.resize(to - from);
        for (std::size_t i = from; i < to; ++i) {
            AlignItem& item = items[i - from];
            if (marker[i]) {
                item.marker = true;
                starts.push_back(static_cast<std::uint32_t>(ids.size()));
                continue;
            }
            const SentenceScan scan = ScanSentence(text[i], encoding_);
            item.length = static_cast<double>(scan.chars - scan.doubleByte) +
                          wideWeight * static_cast<double>(scan.doubleByte);
            item.ends = static_cast<double>(scan.ends);
            for (const Token& t : scan.tokens) {
                ids.push_back(Intern(KindChar(t.kind), t.text));
                if (encoding_ == InternalEncoding::Utf8 && t.kind == TokenKind::Word) {
                    std::string prefix = CognatePrefix(t.text);
                    if (!prefix.empty() && prefix.size() < t.text.size())
                        ids.push_back(Intern('x', prefix));
                }
                if (skeletons_ && t.kind == TokenKind::Word) AddSkeleton(t.text);
                if (japanese_ >= 0 && side != japanese_ && t.kind == TokenKind::Word)
                    AddEnglishStems(t.text);
            }
            if (skeletons_) AddHangulSkeletons(text[i]);
            if (side == japanese_ && dict_->Format() == DictionaryFormat::Edict)
                AddGlossStems(text[i]);
            if (side == japanese_ && dict_->Format() == DictionaryFormat::Dictd)
                for (const Token& t : scan.tokens)
                    if (t.kind == TokenKind::Word) AddWordStems(t.text);
            if (ids.size() >= kLocal) throw std::length_error("Too many features to align");
            starts.push_back(static_cast<std::uint32_t>(ids.size()));
        }
        local_ = decltype(local_)();
        glossIds_ = decltype(glossIds_)();
    }

    std::vector<AlignItem> items;
    // Item k's ids, unsorted and with repeats: ids[starts[k] .. starts[k + 1]).
    std::vector<std::uint32_t> starts{0}, ids;
    // The keys of the chunk's own ids, in the order first met.
    std::deque<std::string> newKeys;

private:
    // The id of the feature kind followed by text.  The key is put together in a buffer kept
    // from call to call, so that a known feature costs no allocation.
    std::uint32_t Intern(char kind, std::string_view text) {
        key_.assign(1, kind);
        key_.append(text);
        if (const auto found = shared_.find(key_); found != shared_.end()) return found->second;
        if (const auto found = local_.find(key_); found != local_.end()) return found->second;
        const auto id = kLocal + static_cast<std::uint32_t>(newKeys.size());
        newKeys.push_back(key_);
        local_.emplace(newKeys.back(), id);
        return id;
    }

    void AddSkeleton(std::string_view word) {
        const std::string skeleton = ConsonantSkeleton(word);
        if (!skeleton.empty()) ids.push_back(Intern('s', skeleton));
    }

    // The skeleton of each run of Hangul syllables: Hangul words are never Word tokens.
    void AddHangulSkeletons(std::string_view sentence) {
        std::size_t start = 0, p = 0;
        bool inRun = false;
        while (p <= sentence.size()) {
            const bool hangul =
                p < sentence.size() && IsHangulSyllable(Utf8CodePointAt(sentence, p));
            if (hangul && !inRun) start = p;
            if (!hangul && inRun) AddSkeleton(sentence.substr(start, p - start));
            inRun = hangul;
            if (p == sentence.size()) break;
            p += Utf8CharLength(sentence, p);
        }
    }

    // The English word as dictionary stems, one per run of letters.
    void AddEnglishStems(const std::string& word) {
        for (std::size_t p = 0; p < word.size();) {
            std::size_t q = p;
            while (q < word.size() && IsLetter(word[q])) ++q;
            if (q > p) {
                const std::string stem = EnglishStem(std::string_view(word).substr(p, q - p));
                if (!stem.empty()) ids.push_back(Intern('c', stem));
            }
            p = q + 1;
        }
    }

    // The stems of the English headwords that give the word as a translation.
    void AddWordStems(std::string_view word) {
        entries_.clear();
        dict_->LookupWord(word, entries_);
        AddEntries();
    }

    // The stems of the headwords' glosses that the English side has at all.
    void AddGlossStems(std::string_view sentence) {
        entries_.clear();
        if (encoding_ == InternalEncoding::Utf8)
            dict_->Lookup(Utf8ToCp932(sentence), entries_);
        else
            dict_->Lookup(sentence, entries_);
        AddEntries();
    }

    void AddEntries() {
        for (const std::uint32_t e : entries_) {
            auto [it, added] = glossIds_.try_emplace(e);
            if (added) KnownStems(e, it->second);
            ids.insert(ids.end(), it->second.begin(), it->second.end());
        }
    }

    // Stems are the English side's features alone, all of them in the shared ids by now.
    void KnownStems(std::uint32_t entry, std::vector<std::uint32_t>& out) {
        stems_.clear();
        GlossStems(dict_->Glosses(entry), stems_);
        for (const auto& s : stems_) {
            key_.assign(1, 'c');
            key_.append(s);
            const auto found = shared_.find(key_);
            if (found != shared_.end()) out.push_back(found->second);
        }
    }

    const AlignDictionary* dict_;
    int japanese_;
    InternalEncoding encoding_;
    bool skeletons_;
    const FeatureIds& shared_;
    std::unordered_map<std::string_view, std::uint32_t> local_; // views of newKeys
    std::string key_;                                           // Intern's buffer
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> glossIds_;
    std::vector<std::uint32_t> entries_;
    std::vector<std::string> stems_;
};

// Reads one side into items and its features, in chunks read at once.  The ids come out as
// reading the side in one go would give them: a new key gets the next id where it is first met.
std::vector<AlignItem> ReadSide(const std::vector<std::string_view>& text,
                                const std::vector<bool>& marker, int side, double wideWeight,
                                const AlignDictionary* dict, int japanese,
                                InternalEncoding encoding, bool skeletons, FeatureIds& shared,
                                FeatureLists& features) {
    const std::size_t lines = text.size();
    const std::size_t chunks = std::clamp<std::size_t>(lines / kLinesPerChunk, 1, WorkerCount());
    std::vector<ChunkReader> readers;
    readers.reserve(chunks);
    for (std::size_t c = 0; c < chunks; ++c)
        readers.emplace_back(dict, japanese, encoding, skeletons, shared);
    const auto from = [&](std::size_t c) { return lines * c / chunks; };
    RunTasks(chunks, [&](std::size_t c) {
        readers[c].Read(text, marker, from(c), from(c + 1), side, wideWeight);
    });
    // Chunk by chunk, in order, each new key becomes shared.
    std::vector<std::vector<std::uint32_t>> renumber(chunks);
    for (std::size_t c = 0; c < chunks; ++c) {
        for (std::string& key : readers[c].newKeys) {
            const auto next = static_cast<std::uint32_t>(shared.size());
            renumber[c].push_back(shared.try_emplace(std::move(key), next).first->second);
        }
        readers[c].newKeys = decltype(readers[c].newKeys)();
    }
    std::vector<FeatureLists> lists(chunks);
    RunTasks(chunks, [&](std::size_t c) {
        ChunkReader& r = readers[c];
        std::vector<std::uint32_t> ids;
        for (std::size_t k = 0; k + 1 < r.starts.size(); ++k) {
            ids.assign(r.ids.begin() + r.starts[k], r.ids.begin() + r.starts[k + 1]);
            for (std::uint32_t& id : ids)
                if (id >= kLocal) id = renumber[c][id - kLocal];
            std::sort(ids.begin(), ids.end());
            ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
            lists[c].AddItem(ids);
        }
        r.ids = decltype(r.ids)();
        r.starts = decltype(r.starts)();
    });
    std::vector<AlignItem> items;
    items.reserve(lines);
    for (std::size_t c = 0; c < chunks; ++c) {
        items.insert(items.end(), readers[c].items.begin(), readers[c].items.end());
        readers[c].items = decltype(readers[c].items)();
        features.Append(std::move(lists[c]));
    }
    features.ShrinkToFit();
    return items;
}

// How many items outside markers hold each feature.
double CountFeatures(const std::vector<AlignItem>& items, const FeatureLists& features,
                     std::vector<std::uint32_t>& df) {
    double n = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].marker) continue;
        n += 1;
        for (const auto f : features[i]) ++df[f];
    }
    return n;
}

void WeighFeatures(AlignItems& items, std::size_t featureCount) {
    std::vector<std::uint32_t> dfA(featureCount, 0), dfB(featureCount, 0);
    const double nA = CountFeatures(items.a, items.featuresA, dfA),
                 nB = CountFeatures(items.b, items.featuresB, dfB);
    items.weight.assign(featureCount, 0);
    for (std::size_t f = 0; f < featureCount; ++f)
        if (dfA[f] > 0 && dfB[f] > 0)
            items.weight[f] = std::max(0.0, std::log((nA + nB) / (dfA[f] + dfB[f])));
    // Features of no weight can never count: dropping them keeps the comparisons short, and
    // the others are numbered again from 0 so that the tables by feature stay small.
    std::vector<std::uint32_t> renumbered(featureCount, 0);
    std::vector<double> weight;
    for (std::size_t f = 0; f < featureCount; ++f) {
        if (items.weight[f] <= 0) continue;
        renumbered[f] = static_cast<std::uint32_t>(weight.size());
        weight.push_back(items.weight[f]);
    }
    // The order stays: the new numbers rise with the old.
    for (FeatureLists* side : {&items.featuresA, &items.featuresB})
        side->Filter([&](std::uint32_t f) { return items.weight[f] > 0; },
                     [&](std::uint32_t f) { return renumbered[f]; });
    items.weight = std::move(weight);
}

// d^2 / mean of a pair of lengths under the ratio: what the spread is the median of.
double SquaredDeviation(double la, double lb, double ratio) noexcept {
    const double mean = (la + lb / ratio) / 2;
    const double d = ratio * la - lb;
    return d * d / mean;
}

double SpreadOf(std::vector<double>& deviations, double ratio) {
    return std::max(kMinRelativeSpread * ratio * ratio, Median(deviations) / kMedianChiSquare1);
}

// Sets AlignItem::joinable: a bead joins the sentences of its side on one row (JoinSentences),
// and a row that begins as a paragraph marker line does would be taken for one.  Only a
// sentence shorter than the marker prefix can begin such a row.
void MarkJoins(const std::vector<std::string_view>& text, const std::vector<bool>& marker,
               InternalEncoding encoding, std::vector<AlignItem>& items) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (marker[i] || text[i].size() >= kMarkerPrefix.size()) continue;
        std::string joined(text[i]);
        for (std::size_t k = 1; k < 3 && i + k < text.size() && !marker[i + k]; ++k) {
            joined = JoinSentences(joined, text[i + k], encoding);
            if (IsMarkerLine(joined)) {
                items[i].joinable = static_cast<std::uint8_t>(k);
                break;
            }
        }
    }
}

} // namespace

AlignItems ReadItems(const std::vector<std::string_view>& a, const std::vector<bool>& markerA,
                     const std::vector<std::string_view>& b, const std::vector<bool>& markerB,
                     const AlignDictionary* dict, InternalEncoding encoding) {
    SideCounts scanA, scanB;
    RunTasks(2, [&](std::size_t side) {
        if (side == 0)
            scanA = CountSide(a, markerA, encoding);
        else
            scanB = CountSide(b, markerB, encoding);
    });
    const int japanese = JapaneseSide(dict, scanA, scanB);
    const bool hangul =
        encoding == InternalEncoding::Utf8 &&
        (HangulShare(scanA, a) >= kNarrowSide || HangulShare(scanB, b) >= kNarrowSide);
    FeatureIds ids;
    const std::pair<double, double> wide = encoding == InternalEncoding::Utf8
                                               ? WideWeights(scanA, scanB)
                                               : std::pair<double, double>{1.0, 1.0};
    AlignItems items;
    // The English side first, so that the Japanese side looks up only stems it can share.
    const auto read = [&](int side) {
        if (side == 0)
            items.a = ReadSide(a, markerA, 0, wide.first, dict, japanese, encoding, hangul, ids,
                               items.featuresA);
        else
            items.b = ReadSide(b, markerB, 1, wide.second, dict, japanese, encoding, hangul, ids,
                               items.featuresB);
    };
    read(japanese == 0 ? 1 : 0);
    read(japanese == 0 ? 0 : 1);
    const std::size_t featureCount = ids.size();
    ids = decltype(ids)();
    WeighFeatures(items, featureCount);
    MarkJoins(a, markerA, encoding, items.a);
    MarkJoins(b, markerB, encoding, items.b);
    return items;
}

std::array<double, 16> DefaultPriors() {
    std::array<double, 16> p{};
    for (auto& x : p) x = -std::log(0.0099 / 2);
    p[PriorIndex({1, 1})] = -std::log(0.89);
    p[PriorIndex({2, 1})] = p[PriorIndex({1, 2})] = -std::log(0.089 / 2);
    p[PriorIndex({2, 2})] = -std::log(0.011);
    return p;
}

AlignModel::AlignModel(const AlignItems& items, const ModelParams& params)
    : items_(items), p_(params) {
    const auto total = [&](const FeatureLists::List& features) {
        double t = 0;
        for (const auto f : features) t += items_.weight[f];
        return t;
    };
    totalA_.reserve(items_.a.size());
    totalB_.reserve(items_.b.size());
    for (std::size_t i = 0; i < items_.a.size(); ++i) totalA_.push_back(total(items_.featuresA[i]));
    for (std::size_t j = 0; j < items_.b.size(); ++j) totalB_.push_back(total(items_.featuresB[j]));
    // Side B's items by feature, for working out a band row's shared weights.
    holderStart_.assign(items_.weight.size() + 1, 0);
    for (std::size_t j = 0; j < items_.b.size(); ++j)
        for (const auto f : items_.featuresB[j]) ++holderStart_[f + 1];
    for (std::size_t f = 0; f < items_.weight.size(); ++f) holderStart_[f + 1] += holderStart_[f];
    holders_.resize(holderStart_.back());
    std::vector<std::uint32_t> fill(holderStart_.begin(), holderStart_.end() - 1);
    for (std::size_t j = 0; j < items_.b.size(); ++j)
        for (const auto f : items_.featuresB[j])
            holders_[fill[f]++] = static_cast<std::uint32_t>(j);
    holderCursor_.assign(holderStart_.begin(), holderStart_.end() - 1);
}

double AlignModel::Shared(std::size_t i, std::size_t j) const {
    const FeatureLists::List x = items_.featuresA[i], y = items_.featuresB[j];
    double s = 0;
    for (auto p = x.begin(), q = y.begin(); p != x.end() && q != y.end();) {
        if (*p < *q) {
            ++p;
        } else if (*q < *p) {
            ++q;
        } else {
            s += items_.weight[*p];
            ++p;
            ++q;
        }
    }
    return s;
}

void AlignModel::PrepareBand(const SearchBand& band) {
    band_ = band;
    for (BandRow& row : rows_) row.item = static_cast<std::size_t>(-1);
}

const AlignModel::BandRow& AlignModel::FillRow(std::size_t i) const {
    BandRow& row = rows_[i % rows_.size()];
    const std::size_t r = i + 1 - a0_;
    const std::size_t lo = std::max<std::size_t>(band_->Lo(r), 1), hi = band_->Hi(r);
    row.item = i;
    row.lo = lo;
    row.shared.assign(hi >= lo ? hi - lo + 1 : 0, 0.0f);
    if (row.shared.empty()) return row;
    // Each feature of item i adds its weight to the B items in the row's columns that hold
    // it; the sums run over the features in the order Shared() takes them.
    const std::size_t j0 = b0_ + lo - 1, j1 = b0_ + hi - 1;
    rowSums_.assign(row.shared.size(), 0.0);
    for (const auto f : items_.featuresA[i]) {
        const std::uint32_t last = holderStart_[f + 1];
        for (std::uint32_t h = FirstHolderFrom(f, j0); h != last && holders_[h] <= j1; ++h)
            rowSums_[holders_[h] - j0] += items_.weight[f];
    }
    row.length.resize(row.shared.size());
    for (std::size_t c = 0; c < row.shared.size(); ++c) {
        row.shared[c] = static_cast<float>(rowSums_[c]);
        row.length[c] = LengthCost(items_.a[i].length, items_.b[j0 + c].length);
    }
    return row;
}

std::uint32_t AlignModel::FirstHolderFrom(std::uint32_t f, std::size_t j) const {
    // From where the last call for f ended: the rows a search asks for move steadily, so a
    // few steps, or a gallop and a binary search, find the place.
    const std::uint32_t first = holderStart_[f], last = holderStart_[f + 1];
    std::uint32_t at = std::clamp(holderCursor_[f], first, last);
    if (at < last && holders_[at] < j) {
        std::uint32_t step = 1, lo = at;
        while (at < last && holders_[at] < j) {
            lo = at;
            at = last - at > step ? at + step : last;
            step *= 2;
        }
        at = static_cast<std::uint32_t>(
            std::lower_bound(holders_.begin() + lo, holders_.begin() + at, j) - holders_.begin());
    } else if (at > first && holders_[at - 1] >= j) {
        std::uint32_t step = 1, hi = at;
        while (at > first && holders_[at - 1] >= j) {
            hi = at;
            at = at - first > step ? at - step : first;
            step *= 2;
        }
        at = static_cast<std::uint32_t>(
            std::lower_bound(holders_.begin() + at, holders_.begin() + hi, j) - holders_.begin());
    }
    holderCursor_[f] = at;
    return at;
}

inline const AlignModel::BandRow* AlignModel::RowHolding(std::size_t i, std::size_t j) const {
    if (!band_ || i < a0_ || j < b0_ || !band_->Contains(i + 1 - a0_, j + 1 - b0_)) return nullptr;
    const BandRow& row = rows_[i % rows_.size()];
    return row.item == i ? &row : &FillRow(i);
}

inline double AlignModel::LengthAt(std::size_t i, std::size_t j) const {
    const BandRow* row = RowHolding(i, j);
    return row ? row->length[j + 1 - b0_ - row->lo]
               : LengthCost(items_.a[i].length, items_.b[j].length);
}

inline double AlignModel::SharedAt(std::size_t i, std::size_t j) const {
    const BandRow* row = RowHolding(i, j);
    return row ? row->shared[j + 1 - b0_ - row->lo] : Shared(i, j);
}

double AlignModel::Similarity(std::size_t i0, std::size_t na, std::size_t j0,
                              std::size_t nb) const {
    double total = 0;
    for (std::size_t i = i0; i < i0 + na; ++i) total += totalA_[i];
    for (std::size_t j = j0; j < j0 + nb; ++j) total += totalB_[j];
    if (total <= 0) return 0;
    return std::min(1.0, 2 * SharedSum(i0, na, j0, nb) / total);
}

double AlignModel::SharedSum(std::size_t i0, std::size_t na, std::size_t j0, std::size_t nb) const {
    double shared = 0;
    for (std::size_t i = i0; i < i0 + na; ++i)
        for (std::size_t j = j0; j < j0 + nb; ++j) shared += SharedAt(i, j);
    return shared;
}

bool AlignModel::SharesMoreThanChance(std::size_t i, std::size_t j) const {
    const double total = totalA_[i] + totalB_[j];
    if (totalA_[i] <= 0 || totalB_[j] <= 0) return false;
    return 2 * SharedAt(i, j) > p_.chance * total;
}

double AlignModel::LengthCost(double la, double lb) const noexcept {
    if (la <= 0 && lb <= 0) return 0;
    const double mean = (la + lb / p_.ratio) / 2;
    const double z = std::abs(p_.ratio * la - lb) / std::sqrt(p_.spread * mean);
    return kTail(z);
}

double AlignModel::Cost(std::size_t i, std::size_t j, BeadKind k) const {
    const std::size_t i0 = a0_ + i, j0 = b0_ + j;
    // A marker faces a marker or stands alone, never beside a sentence.
    std::size_t markers = 0;
    for (std::size_t x = i0; x < i0 + k.a; ++x) markers += items_.a[x].marker ? 1 : 0;
    for (std::size_t y = j0; y < j0 + k.b; ++y) markers += items_.b[y].marker ? 1 : 0;
    if (markers > 0) {
        if (k.a + k.b == 1) return p_.loneMarker;
        return k == BeadKind{1, 1} && markers == 2 ? 0 : kInf;
    }
    // Sentences whose joined text would read as a marker line never share a row.
    if ((k.a > 1 && k.a > items_.a[i0].joinable) || (k.b > 1 && k.b > items_.b[j0].joinable))
        return kInf;
    // A sentence without partner has no length to compare: its bead costs the prior alone.
    if (k.a == 0 || k.b == 0) return p_.prior[PriorIndex(k)];
    // One walk over the bead's items: lengths, sentence ends and feature totals.
    double la = 0, lb = 0, ends = 0, features = 0;
    for (std::size_t x = i0; x < i0 + k.a; ++x) {
        la += items_.a[x].length;
        ends += items_.a[x].ends;
        features += totalA_[x];
    }
    for (std::size_t y = j0; y < j0 + k.b; ++y) {
        lb += items_.b[y].length;
        ends -= items_.b[y].ends;
        features += totalB_[y];
    }
    if (k == BeadKind{1, 1}) {
        // The commonest bead: its length cost and shared weight from one row of the band.
        const BandRow* row = RowHolding(i0, j0);
        const std::size_t c = row ? j0 + 1 - b0_ - row->lo : 0;
        double cost = p_.prior[PriorIndex(k)] + (row ? row->length[c] : LengthCost(la, lb));
        if (p_.endWeight > 0) cost += p_.endWeight * std::abs(ends);
        if (features <= 0) return cost;
        const double shared = row ? row->shared[c] : Shared(i0, j0);
        return cost - p_.lexicalWeight * (std::min(1.0, 2 * shared / features) - p_.chance);
    }
    const double length = LengthCost(la, lb);
    double cost = p_.prior[PriorIndex(k)] + length;
    if (p_.endWeight > 0) cost += p_.endWeight * std::abs(ends);
    // Two sentences a side whose straight pairings fit the lengths badly fit better taken
    // together, as their errors partly cancel in the sums.  A 2-2 bead stands for a moved
    // sentence break, which the words show as a sentence sharing more than chance with the
    // other's partner: without that, it costs at least its straight pairings' length costs.
    if (p_.crossingNeedsWords && k.a == 2 && k.b == 2 && !SharesMoreThanChance(i0, j0 + 1) &&
        !SharesMoreThanChance(i0 + 1, j0)) {
        const double straight = LengthAt(i0, j0) + LengthAt(i0 + 1, j0 + 1);
        if (straight > length) cost += straight - length;
    }
    // Sentences with nothing to compare get no lexical term, neither reward nor penalty.
    if (features <= 0) return cost;
    // Similarity(), with the totals just summed.
    const double similarity = std::min(1.0, 2 * SharedSum(i0, k.a, j0, k.b) / features);
    return cost - p_.lexicalWeight * (similarity - p_.chance);
}

double AlignModel::ChanceSimilarity() const {
    std::vector<std::size_t> ia, ib;
    for (std::size_t i = 0; i < items_.a.size(); ++i)
        if (!items_.a[i].marker) ia.push_back(i);
    for (std::size_t j = 0; j < items_.b.size(); ++j)
        if (!items_.b[j].marker) ib.push_back(j);
    if (ia.empty() || ib.empty()) return 0;
    Lcg rng(12345);
    const std::size_t samples = std::min<std::size_t>(2000, ia.size() * ib.size());
    double sum = 0;
    for (std::size_t s = 0; s < samples; ++s)
        sum += Similarity(ia[rng.Next(ia.size())], 1, ib[rng.Next(ib.size())], 1);
    return sum / static_cast<double>(samples);
}

ModelParams FirstGuess(const std::vector<AlignItem>& a, const std::vector<AlignItem>& b,
                       double lexicalWeight) {
    ModelParams p;
    p.lexicalWeight = lexicalWeight;
    p.prior = DefaultPriors();
    std::vector<double> la, lb;
    for (const auto& it : a)
        if (!it.marker && it.length > 0) la.push_back(it.length);
    for (const auto& it : b)
        if (!it.marker && it.length > 0) lb.push_back(it.length);
    double sa = 0, sb = 0;
    for (const double x : la) sa += x;
    for (const double y : lb) sb += y;
    p.ratio = sa > 0 && sb > 0 ? sb / sa : 1;
    // Items at the same relative place: mostly partners near the start, strangers later, so
    // the spread comes out generous, which the first pass wants.
    std::vector<double> dev;
    for (std::size_t i = 0; i < la.size() && !lb.empty(); ++i) {
        const std::size_t j = la.size() == 1 ? 0 : i * (lb.size() - 1) / (la.size() - 1);
        dev.push_back(SquaredDeviation(la[i], lb[j], p.ratio));
    }
    p.spread = dev.empty() ? p.ratio : SpreadOf(dev, p.ratio);
    return p;
}

double FitEndWeight(const std::vector<AlignItem>& a, const std::vector<AlignItem>& b,
                    const std::vector<PathBead>& beads) {
    double same = 0, differ = 0, total = 0;
    for (const PathBead& bead : beads) {
        if (bead.kind.a == 0 || bead.kind.b == 0) continue;
        double ends = 0, any = 0;
        bool marker = false;
        for (std::size_t i = bead.a; i < bead.a + bead.kind.a; ++i) {
            marker = marker || a[i].marker;
            ends += a[i].ends;
            any += a[i].ends;
        }
        for (std::size_t j = bead.b; j < bead.b + bead.kind.b; ++j) {
            marker = marker || b[j].marker;
            ends -= b[j].ends;
            any += b[j].ends;
        }
        if (marker) continue;
        total += any;
        (ends == 0 ? same : differ) += 1;
    }
    if (same + differ < kMinFitBeads || total == 0) return 0;
    return std::max(0.0, std::log((same + 1) / (differ + 1)));
}

ModelParams Refit(const ModelParams& old, const std::vector<AlignItem>& a,
                  const std::vector<AlignItem>& b, const std::vector<PathBead>& beads,
                  const std::vector<BeadKind>& kinds) {
    ModelParams p = old;
    double sa = 0, sb = 0;
    std::vector<std::pair<double, double>> ones;
    std::array<double, 16> count{};
    for (const PathBead& bead : beads) {
        bool marker = false;
        double la = 0, lb = 0;
        for (std::size_t i = bead.a; i < bead.a + bead.kind.a; ++i) {
            marker = marker || a[i].marker;
            la += a[i].length;
        }
        for (std::size_t j = bead.b; j < bead.b + bead.kind.b; ++j) {
            marker = marker || b[j].marker;
            lb += b[j].length;
        }
        if (marker) continue;
        count[PriorIndex(bead.kind)] += 1;
        if (bead.kind == BeadKind{1, 1} && la > 0 && lb > 0) {
            ones.emplace_back(la, lb);
            sa += la;
            sb += lb;
        }
    }
    if (ones.size() < kMinFitBeads) return p;
    p.ratio = sb / sa;
    std::vector<double> dev;
    for (const auto& [la, lb] : ones) dev.push_back(SquaredDeviation(la, lb, p.ratio));
    p.spread = SpreadOf(dev, p.ratio);

    const std::array<double, 16> def = DefaultPriors();
    double defTotal = 0;
    for (const BeadKind k : kinds) defTotal += std::exp(-def[PriorIndex(k)]);
    double total = 0;
    std::array<double, 16> smoothed{};
    for (const BeadKind k : kinds) {
        const std::size_t x = PriorIndex(k);
        smoothed[x] = count[x] + kPriorPseudoCount * std::exp(-def[x]) / defTotal;
        total += smoothed[x];
    }
    for (const BeadKind k : kinds) {
        const std::size_t x = PriorIndex(k);
        p.prior[x] = -std::log(smoothed[x] / total);
    }
    return p;
}

} // namespace qm
