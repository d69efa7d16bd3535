// DelimiterMatcher: finding where the divider cuts a working text, for the whole-text and the
// streamed division alike.
#pragma once

#include "divide/DivideText.h"
#include "textio/CharRule.h"
#include "textio/Cp932Char.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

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
    // s stays the same, or grows at its end, and p never decreases from call to call; every
    // byte of an occurrence at p must be in s.
    bool StartsAt(std::string_view pattern, std::string_view s, std::size_t p) noexcept {
        while (!found_ || next_ < p || (next_ == std::string_view::npos && read_ < s.size())) {
            next_ = FindNext(pattern, s);
            found_ = true;
        }
        return next_ == p;
    }

    // The first k bytes of s are gone: positions are counted from the byte after them.  No
    // later call asks about a position before k.
    void Shift(std::size_t k) noexcept {
        if (read_ <= k) { // nothing read past the cut: start afresh there
            read_ = 0;
            matched_ = 0;
        } else {
            read_ -= k;
        }
        if (found_ && next_ != std::string_view::npos && next_ >= k)
            next_ -= k;
        else
            found_ = false;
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
                // An occurrence that began in bytes a Shift took away is no longer asked for.
                if (read_ >= m) return read_ - m;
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
            class_[b] = IsCp932LeadByte(static_cast<unsigned char>(b)) ? kLeadByte : 0;
        for (const auto& d : delimiters) {
            if (d.empty()) continue;
            bool seen = false;
            for (std::size_t i = 0; i < count_; ++i) seen = seen || list_[i] == d;
            if (seen) continue; // a repeated delimiter cannot change the earliest position
            list_[count_] = d;
            if (d.size() > kShortDelimiter) cursor_[count_].emplace(d);
            firstByte_[static_cast<unsigned char>(d[0])] |= static_cast<uint16_t>(1u << count_);
            class_[static_cast<unsigned char>(d[0])] |= kStartsDelimiter;
            ++count_;
        }
    }

    // True when a delimiter occurs at p of s.  s stays the same and p never decreases from
    // call to call, as the cursors of long delimiters require.
    bool MatchesAt(std::string_view s, std::size_t p) noexcept {
        unsigned mask = firstByte_[static_cast<unsigned char>(s[p])];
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
    // The length of the longest delimiter.
    std::size_t MaxLength() const noexcept {
        std::size_t m = 0;
        for (std::size_t i = 0; i < count_; ++i) m = list_[i].size() > m ? list_[i].size() : m;
        return m;
    }
    // The first k bytes of the text are gone (see OccurrenceCursor::Shift).
    void Shift(std::size_t k) noexcept {
        for (std::size_t i = 0; i < count_; ++i)
            if (cursor_[i]) cursor_[i]->Shift(k);
    }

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
inline std::size_t CutAfter(std::string_view s, std::size_t p) noexcept {
    const std::size_t n = s.size();
    const std::size_t first = CharLength(s, p);
    if (first == 2 || p + 1 >= n) return std::min(p + 2, n);
    // The occurrence starts with a single-byte character; the cut takes the character after it.
    const std::size_t q = p + 1;
    if (s[q] == '\r' && q + 1 < n && s[q + 1] == '\n') return q + 2;
    return q + CharLength(s, q);
}

// Scans the character boundaries of work from p on, while they lie before limit, and appends
// the cut of every delimiter occurrence found to cuts: the first boundary at which any
// delimiter matches is the earliest occurrence in the rest of the text.  Returns the boundary
// the scan stopped at (limit or a little past it).  Every byte that matching or cutting at a
// boundary before limit reads must be in work: limit is work.size() for a whole text, and a
// window of a longer text ends MaxLength() + 3 bytes or more after limit.
inline std::size_t ScanCuts(DelimiterMatcher& matcher, std::string_view work, std::size_t p,
                            std::size_t limit, std::vector<std::size_t>& cuts) {
    const auto* const s = reinterpret_cast<const unsigned char*>(work.data());
    while (p < limit) {
        const unsigned char cls = matcher.Class(s[p]);
        if (cls == 0) { // a single-byte character that starts no delimiter
            ++p;
            // Runs of such characters (English text) are skipped eight at a time.
            while (p + 8 <= limit &&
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
            p += CharLength(work, p);
        }
    }
    return p;
}

} // namespace qm
