// DelimiterMatcher: finding where the divider cuts a working text, for the whole-text and the
// streamed division alike.
#pragma once

#include "divide/DivideText.h"
#include "textio/CharRule.h"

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
    static constexpr unsigned char kLeadByte = 1; // stepped over a character at a time
    static constexpr unsigned char kStartsDelimiter = 2;
    // Up to this length a comparison in place costs no more than a cursor step.
    static constexpr std::size_t kShortDelimiter = 16;

    explicit DelimiterMatcher(const DelimiterList& delimiters) {
        // A delimiter that starts with a UTF-8 lead byte or ASCII can only match at the start
        // of a character, so the scan may step over bytes one at a time: the trail bytes of a
        // character never start one.  A delimiter that starts with any other byte of 0x80 or
        // above (it is no well-formed UTF-8) must be looked for character by character, lest
        // it match inside a character.
        bool byCharacter = false;
        for (const auto& d : delimiters) {
            const auto b = d.empty() ? 0u : static_cast<unsigned char>(d[0]);
            byCharacter = byCharacter || (b >= 0x80 && (b < 0xC2 || b > 0xF4));
        }
        for (unsigned b = 0x80; b < 256 && byCharacter; ++b) class_[b] = kLeadByte;
        byCharacter_ = byCharacter;
        for (const auto& d : delimiters) {
            if (d.empty()) continue;
            bool seen = false;
            for (std::size_t i = 0; i < count_; ++i) seen = seen || list_[i] == d;
            if (seen) continue; // a repeated delimiter cannot change the earliest position
            list_[count_] = d;
            if (d.size() > kShortDelimiter) cursor_[count_].emplace(d);
            firstByte_[static_cast<unsigned char>(d[0])] |= static_cast<uint16_t>(1u << count_);
            class_[static_cast<unsigned char>(d[0])] |= kStartsDelimiter;
            // The pairs of bytes it can start with: a one-byte delimiter any pair, and also a
            // lone first byte at the end of the text (second byte taken as 0).
            const unsigned first = static_cast<unsigned char>(d[0]);
            for (unsigned b = 0; b < 256; ++b)
                if (d.size() == 1 || b == static_cast<unsigned char>(d[1]))
                    pairs_[first * 4 + b / 64] |= std::uint64_t{1} << (b % 64);
            ++count_;
        }
    }

    // False when no delimiter can start at p of s, told by its first two bytes: in UTF-8 text
    // many characters share a delimiter's first byte (E3 starts 。 and every kana).
    bool MayMatchAt(std::string_view s, std::size_t p) const noexcept {
        return p + 1 == s.size() ||
               PairBits(reinterpret_cast<const unsigned char*>(s.data()) + p) != 0;
    }

    // Not zero when a delimiter may start with the two bytes at q (MayMatchAt).
    std::uint64_t PairBits(const unsigned char* q) const noexcept {
        return pairs_[q[0] * 4 + q[1] / 64] >> (q[1] % 64) & 1;
    }
    // Whether the scan must walk the text a character at a time (see the constructor).
    bool ByCharacter() const noexcept { return byCharacter_; }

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
    std::uint64_t pairs_[256 * 4] = {}; // bit (first, second): a delimiter starts so
    bool byCharacter_ = false;
};

// The weight of the character at p in the cut rule: 1 for a character that a byte of code page
// 932 holds (ASCII, half-width katakana, U+0080 and U+F8F0-U+F8F3), 2 for any other.
inline int CutWeight(std::string_view s, std::size_t p, std::size_t length) noexcept {
    if (length == 1) return 1;
    const char32_t c = Utf8CodePointAt(s, p);
    return c == 0x80 || (c >= 0xFF61 && c <= 0xFF9F) || (c >= 0xF8F0 && c <= 0xF8F3) ? 1 : 2;
}

// The end of the piece for an occurrence at p, or nothing when it cannot be told before more of
// the text is there (textEnds false).  The piece takes two weights of characters from p (one
// wide character, or a narrow one and the character after it, CR LF counting as one), and then
// the combining marks (general category Mn or Me) that follow, which stay with the character
// before them; it never ends inside a character, nor past the end of the text.
inline std::optional<std::size_t> CutAfter(std::string_view s, std::size_t p,
                                           bool textEnds = true) noexcept {
    const std::size_t n = s.size();
    const std::size_t first = CharLength(s, p);
    std::size_t q = p + first;
    if (CutWeight(s, p, first) == 1 && q < n) {
        // The occurrence starts with a narrow character; the cut takes the character after it.
        q += s[q] == '\r' && q + 1 < n && s[q + 1] == '\n' ? 2 : CharLength(s, q);
    }
    for (;;) {
        // A mark cut off by the end of a window is not told from a broken character.
        if (!textEnds && n - q < 4) return std::nullopt;
        if (q >= n || static_cast<unsigned char>(s[q]) < 0xCC) return q;
        if (CodePointCells(Utf8CodePointAt(s, q)) != 0) return q;
        q += CharLength(s, q);
    }
}

// Scans the character boundaries of work from p on, while they lie before limit, and appends
// the cut of every delimiter occurrence found to cuts: the first boundary at which any
// delimiter matches is the earliest occurrence in the rest of the text.  Returns the boundary
// the scan stopped at (limit or a little past it, or the start of an occurrence whose cut needs
// more of the text when textEnds is false).  Every byte that matching or cutting at a boundary
// before limit reads must be in work: limit is work.size() for a whole text, and a window of a
// longer text ends MaxLength() + 8 bytes or more after limit.
inline std::size_t ScanCuts(DelimiterMatcher& matcher, std::string_view work, std::size_t p,
                            std::size_t limit, std::vector<std::size_t>& cuts,
                            bool textEnds = true) {
    const auto* const s = reinterpret_cast<const unsigned char*>(work.data());
    // One step at p, where a delimiter may start (candidate): past the cut after the delimiter
    // that matches there, or past the character.  False when the text ends inside a possible
    // cut, which the caller then reports by returning p.
    const auto step = [&](bool candidate) {
        if (candidate && matcher.MatchesAt(work, p)) {
            const std::optional<std::size_t> cut = CutAfter(work, p, textEnds);
            if (!cut) return false;
            p = *cut;
            cuts.push_back(p);
        } else {
            p += CharLength(work, p);
        }
        return true;
    };
    if (!matcher.ByCharacter()) {
        // Every delimiter starts with ASCII or a UTF-8 lead byte, so a byte where none can
        // start is passed over on its own, eight positions at a time where the pairs of bytes
        // tell that none starts (most of any text, kana that share 。's first byte included).
        const std::size_t n = work.size();
        while (p < limit) {
            // First by the first bytes alone, the cheaper test, which passes most of English.
            while (p + 8 <= limit &&
                   (matcher.Class(s[p]) | matcher.Class(s[p + 1]) | matcher.Class(s[p + 2]) |
                    matcher.Class(s[p + 3]) | matcher.Class(s[p + 4]) | matcher.Class(s[p + 5]) |
                    matcher.Class(s[p + 6]) | matcher.Class(s[p + 7])) == 0)
                p += 8;
            while (p + 8 <= limit && p + 9 <= n &&
                   (matcher.PairBits(s + p) | matcher.PairBits(s + p + 1) |
                    matcher.PairBits(s + p + 2) | matcher.PairBits(s + p + 3) |
                    matcher.PairBits(s + p + 4) | matcher.PairBits(s + p + 5) |
                    matcher.PairBits(s + p + 6) | matcher.PairBits(s + p + 7)) == 0)
                p += 8;
            while (p < limit && p + 1 < n &&
                   (matcher.Class(s[p]) == 0 || matcher.PairBits(s + p) == 0))
                ++p;
            if (p >= limit) break;
            if (!step(true)) return p;
        }
        return p;
    }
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
        if (!step((cls & DelimiterMatcher::kStartsDelimiter) && matcher.MayMatchAt(work, p)))
            return p;
    }
    return p;
}

} // namespace qm
