// AlignModel: features of sentences, the bead cost, and fitting the length model to a text.
#include "align/AlignModel.h"

#include "align/AlignDictionary.h"
#include "align/AlignTokens.h"
#include "align/Lcg.h"

#include <algorithm>
#include <cmath>
#include <limits>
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
        if (x >= kSize - 1) return z * z / 2 + std::log(z * std::sqrt(M_PI / 2));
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

double DoubleByteShare(const std::vector<SentenceScan>& scans) {
    std::size_t chars = 0, wide = 0;
    for (const auto& s : scans) {
        chars += s.chars;
        wide += s.doubleByte;
    }
    return chars == 0 ? 0 : static_cast<double>(wide) / static_cast<double>(chars);
}

double Median(std::vector<double>& v) {
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

} // namespace

AlignItems ReadItems(const std::vector<std::string_view>& a, const std::vector<bool>& markerA,
                     const std::vector<std::string_view>& b, const std::vector<bool>& markerB,
                     const AlignDictionary* dict) {
    AlignItems items;
    std::vector<SentenceScan> scanA(a.size()), scanB(b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!markerA[i]) scanA[i] = ScanSentence(a[i]);
    for (std::size_t j = 0; j < b.size(); ++j)
        if (!markerB[j]) scanB[j] = ScanSentence(b[j]);

    // The dictionary applies when exactly one side is mostly double-byte text.
    const double wideA = DoubleByteShare(scanA), wideB = DoubleByteShare(scanB);
    int japanese = -1; // 0: side A, 1: side B
    if (dict != nullptr && dict->Size() > 0) {
        if (wideA >= 0.3 && wideB < 0.3) japanese = 0;
        if (wideB >= 0.3 && wideA < 0.3) japanese = 1;
    }

    std::unordered_map<std::string, std::uint32_t> ids;
    const auto intern = [&ids](std::string key) {
        const auto [it, added] =
            ids.try_emplace(std::move(key), static_cast<std::uint32_t>(ids.size()));
        (void)added;
        return it->second;
    };
    const auto kindChar = [](TokenKind k) {
        switch (k) {
        case TokenKind::Number: return 'n';
        case TokenKind::Word: return 'w';
        case TokenKind::Format: return 'f';
        case TokenKind::Punct: return 'p';
        }
        return '?';
    };

    const auto readSide = [&](const std::vector<SentenceScan>& scans,
                              const std::vector<std::string_view>& text,
                              const std::vector<bool>& marker, int side,
                              std::vector<AlignItem>& out) {
        out.resize(scans.size());
        std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> glossIds;
        std::vector<std::uint32_t> entries;
        std::vector<std::string> stems;
        for (std::size_t i = 0; i < scans.size(); ++i) {
            AlignItem& item = out[i];
            if (marker[i]) {
                item.marker = true;
                continue;
            }
            item.length = static_cast<double>(scans[i].chars);
            for (const Token& t : scans[i].tokens) {
                item.features.push_back(intern(kindChar(t.kind) + t.text));
                if (japanese < 0 || side == japanese || t.kind != TokenKind::Word) continue;
                // The English words as dictionary stems, one per run of letters.
                for (std::size_t p = 0; p < t.text.size();) {
                    std::size_t q = p;
                    while (q < t.text.size() && IsLetter(t.text[q])) ++q;
                    if (q > p) {
                        const std::string stem =
                            EnglishStem(std::string_view(t.text).substr(p, q - p));
                        if (!stem.empty()) item.features.push_back(intern("c" + stem));
                    }
                    p = q + 1;
                }
            }
            if (side == japanese) {
                // The stems of the headwords' glosses that the English side has at all.
                entries.clear();
                dict->Lookup(text[i], entries);
                for (const std::uint32_t e : entries) {
                    auto [it, added] = glossIds.try_emplace(e);
                    if (added) {
                        stems.clear();
                        GlossStems(dict->Glosses(e), stems);
                        for (const auto& s : stems) {
                            const auto found = ids.find("c" + s);
                            if (found != ids.end()) it->second.push_back(found->second);
                        }
                    }
                    item.features.insert(item.features.end(), it->second.begin(), it->second.end());
                }
            }
            std::sort(item.features.begin(), item.features.end());
            item.features.erase(std::unique(item.features.begin(), item.features.end()),
                                item.features.end());
        }
    };
    // The English side first, so that the Japanese side looks up only stems it can share.
    if (japanese == 0) {
        readSide(scanB, b, markerB, 1, items.b);
        readSide(scanA, a, markerA, 0, items.a);
    } else {
        readSide(scanA, a, markerA, 0, items.a);
        readSide(scanB, b, markerB, 1, items.b);
    }

    std::vector<std::uint32_t> dfA(ids.size(), 0), dfB(ids.size(), 0);
    double nA = 0, nB = 0;
    for (const auto& it : items.a) {
        if (it.marker) continue;
        nA += 1;
        for (const auto f : it.features) ++dfA[f];
    }
    for (const auto& it : items.b) {
        if (it.marker) continue;
        nB += 1;
        for (const auto f : it.features) ++dfB[f];
    }
    items.weight.assign(ids.size(), 0);
    for (std::size_t f = 0; f < ids.size(); ++f)
        if (dfA[f] > 0 && dfB[f] > 0)
            items.weight[f] = std::max(0.0, std::log((nA + nB) / (dfA[f] + dfB[f])));
    // Features of no weight can never count: dropping them keeps the comparisons short.
    for (auto* side : {&items.a, &items.b})
        for (AlignItem& it : *side)
            std::erase_if(it.features, [&](std::uint32_t f) { return items.weight[f] <= 0; });
    return items;
}

std::array<double, 16> DefaultPriors() {
    std::array<double, 16> p{};
    for (auto& x : p) x = -std::log(0.0099 / 2);
    p[1 * 4 + 1] = -std::log(0.89);
    p[2 * 4 + 1] = p[1 * 4 + 2] = -std::log(0.089 / 2);
    p[2 * 4 + 2] = -std::log(0.011);
    return p;
}

AlignModel::AlignModel(const AlignItems& items, const std::vector<AlignItem>& a,
                       const std::vector<AlignItem>& b, const ModelParams& params)
    : items_(items), a_(a), b_(b), p_(params) {
    const auto total = [&](const AlignItem& it) {
        double t = 0;
        for (const auto f : it.features) t += items_.weight[f];
        return t;
    };
    totalA_.reserve(a.size());
    totalB_.reserve(b.size());
    for (const auto& it : a) totalA_.push_back(total(it));
    for (const auto& it : b) totalB_.push_back(total(it));
}

double AlignModel::Shared(std::size_t i, std::size_t j) const {
    const auto& x = a_[i].features;
    const auto& y = b_[j].features;
    double s = 0;
    for (std::size_t p = 0, q = 0; p < x.size() && q < y.size();) {
        if (x[p] < y[q]) {
            ++p;
        } else if (y[q] < x[p]) {
            ++q;
        } else {
            s += items_.weight[x[p]];
            ++p;
            ++q;
        }
    }
    return s;
}

void AlignModel::PrepareBand(const SearchBand& band) {
    band_ = band;
    shared_.assign(band.Cells(), 0.0f);
    for (std::size_t r = 1; r < band.Rows(); ++r)
        for (std::size_t c = std::max<std::size_t>(band.Lo(r), 1); c <= band.Hi(r); ++c)
            shared_[band.Index(r, c)] = static_cast<float>(Shared(a0_ + r - 1, b0_ + c - 1));
}

double AlignModel::Similarity(std::size_t i0, std::size_t na, std::size_t j0,
                              std::size_t nb) const {
    double shared = 0, total = 0;
    for (std::size_t i = i0; i < i0 + na; ++i) total += totalA_[i];
    for (std::size_t j = j0; j < j0 + nb; ++j) total += totalB_[j];
    if (total <= 0) return 0;
    for (std::size_t i = i0; i < i0 + na; ++i) {
        for (std::size_t j = j0; j < j0 + nb; ++j) {
            // The cached value when the pair's cell lies in the band of the running search.
            const std::size_t r = i + 1 - a0_, c = j + 1 - b0_;
            if (band_ && i >= a0_ && j >= b0_ && band_->Contains(r, c))
                shared += shared_[band_->Index(r, c)];
            else
                shared += Shared(i, j);
        }
    }
    return std::min(1.0, 2 * shared / total);
}

double AlignModel::LengthCost(double la, double lb) const noexcept {
    if (la <= 0 && lb <= 0) return 0;
    const double mean = (la + lb / p_.ratio) / 2;
    const double z = std::abs(p_.ratio * la - lb) / std::sqrt(p_.spread * mean);
    return kTail(z);
}

double AlignModel::Cost(std::size_t i, std::size_t j, BeadKind k) const {
    const std::size_t i0 = a0_ + i, j0 = b0_ + j;
    double la = 0, lb = 0;
    std::size_t markers = 0;
    for (std::size_t x = i0; x < i0 + k.a; ++x) {
        la += a_[x].length;
        markers += a_[x].marker ? 1 : 0;
    }
    for (std::size_t y = j0; y < j0 + k.b; ++y) {
        lb += b_[y].length;
        markers += b_[y].marker ? 1 : 0;
    }
    // A marker faces a marker or stands alone, never beside a sentence.
    if (markers > 0) {
        if (k.a + k.b == 1) return p_.loneMarker;
        return k == BeadKind{1, 1} && markers == 2 ? 0 : kInf;
    }
    // A sentence without partner has no length to compare: its bead costs the prior alone.
    if (k.a == 0 || k.b == 0) return p_.prior[k.a * 4 + k.b];
    double cost = p_.prior[k.a * 4 + k.b] + LengthCost(la, lb);
    // Sentences with nothing to compare get no lexical term, neither reward nor penalty.
    double features = 0;
    for (std::size_t x = i0; x < i0 + k.a; ++x) features += totalA_[x];
    for (std::size_t y = j0; y < j0 + k.b; ++y) features += totalB_[y];
    if (features <= 0) return cost;
    return cost - p_.lexicalWeight * (Similarity(i0, k.a, j0, k.b) - p_.chance);
}

double AlignModel::ChanceSimilarity() const {
    std::vector<std::size_t> ia, ib;
    for (std::size_t i = 0; i < a_.size(); ++i)
        if (!a_[i].marker) ia.push_back(i);
    for (std::size_t j = 0; j < b_.size(); ++j)
        if (!b_[j].marker) ib.push_back(j);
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
        const double mean = (la[i] + lb[j] / p.ratio) / 2;
        const double d = p.ratio * la[i] - lb[j];
        dev.push_back(d * d / mean);
    }
    p.spread = dev.empty() ? p.ratio
                           : std::max(kMinRelativeSpread * p.ratio * p.ratio,
                                      Median(dev) / kMedianChiSquare1);
    return p;
}

ModelParams Refit(const ModelParams& old, const std::vector<AlignItem>& a,
                  const std::vector<AlignItem>& b, const std::vector<PathBead>& beads,
                  const std::vector<BeadKind>& kinds) {
    ModelParams p = old;
    double sa = 0, sb = 0;
    std::vector<std::pair<double, double>> ones;
    std::array<double, 16> count{};
    double beadsSeen = 0;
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
        count[bead.kind.a * 4 + bead.kind.b] += 1;
        beadsSeen += 1;
        if (bead.kind == BeadKind{1, 1} && la > 0 && lb > 0) {
            ones.emplace_back(la, lb);
            sa += la;
            sb += lb;
        }
    }
    if (ones.size() < kMinFitBeads) return p;
    p.ratio = sb / sa;
    std::vector<double> dev;
    for (const auto& [la, lb] : ones) {
        const double mean = (la + lb / p.ratio) / 2;
        const double d = p.ratio * la - lb;
        dev.push_back(d * d / mean);
    }
    p.spread = std::max(kMinRelativeSpread * p.ratio * p.ratio, Median(dev) / kMedianChiSquare1);

    const std::array<double, 16> def = DefaultPriors();
    double defTotal = 0;
    for (const BeadKind k : kinds) defTotal += std::exp(-def[k.a * 4 + k.b]);
    double total = 0;
    std::array<double, 16> smoothed{};
    for (const BeadKind k : kinds) {
        const std::size_t x = k.a * 4 + k.b;
        smoothed[x] = count[x] + kPriorPseudoCount * std::exp(-def[x]) / defTotal;
        total += smoothed[x];
    }
    for (const BeadKind k : kinds) {
        const std::size_t x = k.a * 4 + k.b;
        p.prior[x] = -std::log(smoothed[x] / total);
    }
    (void)beadsSeen;
    return p;
}

} // namespace qm
