// DivideText: cutting a source text into one sentence a line, with paragraph marker lines.
#include "align/DivideText.h"

#include "textio/Cp932Char.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

namespace qm {
namespace {

using uchar = unsigned char;

// The occurrences of one long delimiter in a text, found left to right by Knuth-Morris-Pratt:
// every byte of the text is read once however long the delimiter is, where comparing the
// delimiter afresh at each candidate position would cost text length times delimiter length.
class OccurrenceCursor {
public:
    explicit OccurrenceCursor(std::string_view pattern) : border_(pattern.size(), 0) {
        // border_[i]: the length of the longest proper prefix of pattern[0..i] that also ends it.
        for (std::size_t i = 1, k = 0; i < pattern.size(); ++i) {
            while (k > 0 && pattern[i] != pattern[k]) k = border_[k - 1];
            if (pattern[i] == pattern[k]) ++k;
            border_[i] = k;
        }
    }

    // True when an occurrence of pattern (the one the cursor was made for) starts at p of s.
    // s stays the same and p never decreases from call to call.
    bool StartsAt(std::string_view pattern, std::string_view s, std::size_t p) noexcept {
        while (!found_ || next_ < p) {
            next_ = FindNext(pattern, s);
            found_ = true;
        }
        return next_ == p;
    }

private:
    // The start of the next occurrence, overlapping ones included, or npos when none is left.
    std::size_t FindNext(std::string_view pattern, std::string_view s) noexcept {
        const std::size_t m = pattern.size();
        while (read_ < s.size()) {
            if (matched_ == 0) { // nothing under way: skip to the next possible first byte
                const void* hit = std::memchr(s.data() + read_, pattern[0], s.size() - read_);
                if (hit == nullptr) break;
                read_ = static_cast<std::size_t>(static_cast<const char*>(hit) - s.data());
            }
            const char c = s[read_++];
            while (matched_ > 0 && pattern[matched_] != c) matched_ = border_[matched_ - 1];
            if (pattern[matched_] == c) ++matched_;
            if (matched_ == m) {
                matched_ = border_[m - 1];
                return read_ - m;
            }
        }
        read_ = s.size();
        return std::string_view::npos;
    }

    std::vector<std::size_t> border_;
    std::size_t read_ = 0;    // the bytes of the text read so far
    std::size_t matched_ = 0; // how many bytes of the pattern the last bytes read match
    std::size_t next_ = 0;    // the start of the occurrence found last
    bool found_ = false;      // whether next_ holds one yet
};

// The delimiters, prepared for matching at a position: for each first byte the delimiters
// that begin with it, so most positions cost one table look-up.  Short delimiters are compared
// in place; long ones are followed by a cursor, which keeps the whole division linear in the
// text whatever the delimiters' lengths.
class DelimiterMatcher {
public:
    static constexpr unsigned char kLeadByte = 1;
    static constexpr unsigned char kStartsDelimiter = 2;
    // Up to this length a comparison in place costs no more than a cursor step.
    static constexpr std::size_t kShortDelimiter = 16;

    explicit DelimiterMatcher(const DelimiterList& delimiters) {
        for (unsigned b = 0; b < 256; ++b)
            class_[b] = IsCp932LeadByte(static_cast<uchar>(b)) ? kLeadByte : 0;
        for (const auto& d : delimiters) {
            if (d.empty()) continue;
            bool seen = false;
            for (std::size_t i = 0; i < count_; ++i) seen = seen || list_[i] == d;
            if (seen) continue; // a repeated delimiter cannot change the earliest position
            list_[count_] = d;
            if (d.size() > kShortDelimiter) cursor_[count_].emplace(d);
            firstByte_[static_cast<uchar>(d[0])] |= static_cast<uint16_t>(1u << count_);
            class_[static_cast<uchar>(d[0])] |= kStartsDelimiter;
            ++count_;
        }
    }

    // True when a delimiter occurs at p of s.  s stays the same and p never decreases from
    // call to call, as the cursors of long delimiters require.
    bool MatchesAt(std::string_view s, std::size_t p) noexcept {
        unsigned mask = firstByte_[static_cast<uchar>(s[p])];
        for (std::size_t i = 0; mask != 0; ++i, mask >>= 1) {
            if ((mask & 1) == 0) continue;
            const std::string& d = list_[i];
            if (cursor_[i]) {
                if (cursor_[i]->StartsAt(d, s, p)) return true;
            } else if (d.size() <= s.size() - p &&
                       std::memcmp(s.data() + p, d.data(), d.size()) == 0) {
                return true;
            }
        }
        return false;
    }

    bool Empty() const noexcept { return count_ == 0; }

    // kLeadByte and kStartsDelimiter of byte b; 0 for most bytes of a text.
    unsigned char Class(unsigned char b) const noexcept { return class_[b]; }

private:
    std::string list_[10];
    std::optional<OccurrenceCursor> cursor_[10];
    std::size_t count_ = 0;
    uint16_t firstByte_[256] = {};
    unsigned char class_[256] = {};
};

// The end of the piece for an occurrence at p: two bytes on, moved to the end of the
// character or CR LF it would split.
std::size_t CutAfter(std::string_view s, std::size_t p) noexcept {
    const std::size_t n = s.size();
    const std::size_t first = Cp932CharLength(s, p);
    if (first == 2 || p + 1 >= n) return std::min(p + 2, n);
    // The occurrence starts with a single-byte character; the cut takes the character after it.
    const std::size_t q = p + 1;
    if (s[q] == '\r' && q + 1 < n && s[q + 1] == '\n') return q + 2;
    return q + Cp932CharLength(s, q);
}

constexpr std::string_view kMarkerTail = ")==============";

std::size_t DecimalDigits(std::size_t k) noexcept {
    std::size_t d = 1;
    while (k >= 10) {
        k /= 10;
        ++d;
    }
    return d;
}

std::size_t MarkerLength(std::size_t k) noexcept {
    return 6 + DecimalDigits(k) + kMarkerTail.size();
}

// Writes marker line k into buf, whose first six bytes already hold "= Par("; returns its
// length.  buf has room for the longest number.
std::size_t WriteMarker(char* buf, std::size_t k) noexcept {
    const std::size_t digits = DecimalDigits(k);
    for (std::size_t i = digits; i > 0; --i, k /= 10)
        buf[6 + i - 1] = static_cast<char>('0' + k % 10);
    std::memcpy(buf + 6 + digits, kMarkerTail.data(), kMarkerTail.size());
    return 6 + digits + kMarkerTail.size();
}

} // namespace

DelimiterList DefaultDelimitersA() {
    return {". ", "; ", "? ", "\" ", "! ", "", "", "", "", ""};
}

DelimiterList DefaultDelimitersB() {
    return {"\x81\x42", "", "", "", "", "", "", "", "", ""};
}

std::string MarkerLine(std::size_t k) {
    char marker[48] = "= Par(";
    return std::string(marker, WriteMarker(marker, k));
}

std::string InsertMarkers(std::string_view text) {
    // Size the result exactly first: a growing buffer would copy a book-length text again.
    std::vector<std::size_t> breaks;
    for (std::size_t i = text.find("\r\n"); i != std::string_view::npos;
         i = text.find("\r\n", i + 2))
        breaks.push_back(i);
    std::size_t size = text.size();
    for (std::size_t k = 1; k <= breaks.size(); ++k) size += MarkerLength(k) + 2;

    std::string out;
    out.reserve(size);
    std::size_t from = 0;
    char marker[48] = "= Par(";
    for (std::size_t k = 1; k <= breaks.size(); ++k) {
        const std::size_t to = breaks[k - 1] + 2; // the source line with its CR LF
        out.append(text.substr(from, to - from));
        out.append(marker, WriteMarker(marker, k));
        out.append("\r\n", 2);
        from = to;
    }
    out.append(text.substr(from));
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
    DelimiterMatcher matcher(delimiters);
    if (matcher.Empty()) return cuts;
    cuts.reserve(work.size() / 64);
    const auto* const s = reinterpret_cast<const unsigned char*>(work.data());
    const std::size_t n = work.size();
    std::size_t p = 0;
    // One pass over the character boundaries: the first boundary at which any delimiter
    // matches is the earliest occurrence in the rest of the text.
    while (p < n) {
        const unsigned char cls = matcher.Class(s[p]);
        if (cls == 0) { // a single-byte character that starts no delimiter
            ++p;
            // Runs of such characters (English text) are skipped eight at a time.
            while (p + 8 <= n &&
                   (matcher.Class(s[p]) | matcher.Class(s[p + 1]) | matcher.Class(s[p + 2]) |
                    matcher.Class(s[p + 3]) | matcher.Class(s[p + 4]) | matcher.Class(s[p + 5]) |
                    matcher.Class(s[p + 6]) | matcher.Class(s[p + 7])) == 0)
                p += 8;
            continue;
        }
        if ((cls & DelimiterMatcher::kStartsDelimiter) && matcher.MatchesAt(work, p)) {
            p = CutAfter(work, p);
            cuts.push_back(p);
        } else {
            p += Cp932CharLength(work, p);
        }
    }
    return cuts;
}

namespace {

// Divides the working text work (markers already in it) and appends the pieces to lines.
void DivideWork(std::string work, LineList& lines, const DelimiterList& delimiters) {
    std::vector<std::size_t> cuts = DivisionCuts(work, delimiters);
    // Every piece gives one line, and every CR LF inside a piece one more.
    std::size_t breaks = 0;
    for (std::size_t i = work.find("\r\n"); i != std::string::npos; i = work.find("\r\n", i + 2))
        ++breaks;
    lines.Reserve(lines.Count() + cuts.size() + 1 + breaks);
    // The working text becomes the lines' own storage.
    lines.AddPieces(std::move(work), cuts);
}

} // namespace

void DivideText(std::string_view text, LineList& lines, const DelimiterList& delimiters,
                bool markers) {
    DivideWork(markers ? InsertMarkers(text) : std::string(text), lines, delimiters);
}

void DivideOwnText(std::string text, LineList& lines, const DelimiterList& delimiters,
                   bool markers) {
    if (markers) {
        std::string work = InsertMarkers(text);
        text = std::string();
        DivideWork(std::move(work), lines, delimiters);
        return;
    }
    DivideWork(std::move(text), lines, delimiters);
}

void DivideLines(LineList source, LineList& sentences, const DelimiterList& delimiters,
                 bool markers) {
    const std::string text = source.Text();
    source = LineList();
    sentences.Clear();
    DivideText(text, sentences, delimiters, markers);
}

} // namespace qm
