// DivideText: cutting a source text into one sentence a line, with paragraph marker lines.
#include "align/DivideText.h"

#include "textio/CodePage932.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace qm {
namespace {

using uchar = unsigned char;

// The length of the character that starts at p: two for a lead byte with a partner that can
// be a second byte (0x40 or above), otherwise one.  A lead byte before a line break stays
// alone, so that CR LF is never taken apart.
inline std::size_t CharLength(std::string_view s, std::size_t p) noexcept {
    return (IsCp932LeadByte(static_cast<uchar>(s[p])) && p + 1 < s.size() &&
            static_cast<uchar>(s[p + 1]) >= 0x40)
               ? 2
               : 1;
}

// The delimiters, prepared for matching at a position: for each first byte the delimiters
// that begin with it, so most positions cost one table look-up.
class DelimiterMatcher {
public:
    explicit DelimiterMatcher(const DelimiterList& delimiters) {
        for (const auto& d : delimiters) {
            if (d.empty()) continue;
            bool seen = false;
            for (std::size_t i = 0; i < count_; ++i) seen = seen || list_[i] == d;
            if (seen) continue; // a repeated delimiter cannot change the earliest position
            list_[count_] = d;
            firstByte_[static_cast<uchar>(d[0])] |= static_cast<uint16_t>(1u << count_);
            ++count_;
        }
    }

    bool MatchesAt(std::string_view s, std::size_t p) const noexcept {
        unsigned mask = firstByte_[static_cast<uchar>(s[p])];
        for (std::size_t i = 0; mask != 0; ++i, mask >>= 1) {
            if ((mask & 1) == 0) continue;
            const std::string& d = list_[i];
            if (d.size() <= s.size() - p && std::memcmp(s.data() + p, d.data(), d.size()) == 0)
                return true;
        }
        return false;
    }

    bool Empty() const noexcept { return count_ == 0; }

private:
    std::string list_[10];
    std::size_t count_ = 0;
    uint16_t firstByte_[256] = {};
};

// The end of the piece for an occurrence at p: two bytes on, moved to the end of the
// character or CR LF it would split.
std::size_t CutAfter(std::string_view s, std::size_t p) noexcept {
    const std::size_t n = s.size();
    const std::size_t first = CharLength(s, p);
    if (first == 2 || p + 1 >= n) return std::min(p + 2, n);
    // The occurrence starts with a single-byte character; the cut takes the character after it.
    const std::size_t q = p + 1;
    if (s[q] == '\r' && q + 1 < n && s[q + 1] == '\n') return q + 2;
    return q + CharLength(s, q);
}

} // namespace

DelimiterList DefaultDelimitersA() {
    return {". ", "; ", "? ", "\" ", "! ", "", "", "", "", ""};
}

DelimiterList DefaultDelimitersB() {
    return {"\x81\x42", "", "", "", "", "", "", "", "", ""};
}

std::string MarkerLine(std::size_t k) {
    return "= Par(" + std::to_string(k) + ")==============";
}

std::string InsertMarkers(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 64);
    std::size_t k = 0, i = 0;
    for (;;) {
        const std::size_t j = text.find("\r\n", i);
        if (j == std::string_view::npos) break;
        out.append(text.substr(i, j - i));
        out.append("\r\n");
        out.append(MarkerLine(++k));
        out.append("\r\n");
        i = j + 2;
    }
    out.append(text.substr(i));
    return out;
}

int EarliestDelimiter(const std::array<int, 10>& positions) noexcept {
    int best = 0;
    for (const int p : positions)
        if (p > 0 && (best == 0 || p < best)) best = p;
    return best;
}

std::vector<std::size_t> DivisionCuts(std::string_view work, const DelimiterList& delimiters) {
    std::vector<std::size_t> cuts;
    const DelimiterMatcher matcher(delimiters);
    if (matcher.Empty()) return cuts;
    const std::size_t n = work.size();
    std::size_t p = 0;
    // One pass over the character boundaries: the first boundary at which any delimiter
    // matches is the earliest occurrence in the rest of the text.
    while (p < n) {
        if (matcher.MatchesAt(work, p)) {
            p = CutAfter(work, p);
            cuts.push_back(p);
        } else {
            p += CharLength(work, p);
        }
    }
    return cuts;
}

void DivideText(std::string_view text, LineList& lines, const DelimiterList& delimiters,
                bool markers) {
    std::string withMarkers;
    if (markers) withMarkers = InsertMarkers(text);
    const std::string_view work = markers ? std::string_view(withMarkers) : text;
    const std::vector<std::size_t> cuts = DivisionCuts(work, delimiters);
    std::size_t start = 0;
    for (const std::size_t cut : cuts) {
        lines.Add(work.substr(start, cut - start));
        start = cut;
    }
    lines.Add(work.substr(start));
}

} // namespace qm
