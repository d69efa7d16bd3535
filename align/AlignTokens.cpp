// AlignTokens: sentence scanning into shared tokens, and English stems for dictionary matching.
#include "align/AlignTokens.h"

#include "textio/CharRule.h"
#include "textio/CodePage932.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>

namespace qm {
namespace {

// Stands for a character with no ASCII twin in the normalised text.
constexpr char kOther = '\x01';

// The ASCII twin of a full-width character of code page 932, or kOther.
char AsciiTwin(unsigned char lead, unsigned char trail) noexcept {
    const unsigned code = lead << 8 | trail;
    if (code >= 0x824F && code <= 0x8258) return static_cast<char>('0' + (code - 0x824F));
    if (code >= 0x8260 && code <= 0x8279) return static_cast<char>('A' + (code - 0x8260));
    if (code >= 0x8281 && code <= 0x829A) return static_cast<char>('a' + (code - 0x8281));
    switch (code) {
    case 0x8169: return '(';
    case 0x816A: return ')';
    case 0x816D:
    case 0x8179: return '[';
    case 0x816E:
    case 0x817A: return ']';
    case 0x816F: return '{';
    case 0x8170: return '}';
    case 0x8183:
    case 0x8171:
    case 0x8173: return '<';
    case 0x8184:
    case 0x8172:
    case 0x8174: return '>';
    case 0x8175:
    case 0x8176:
    case 0x8177:
    case 0x8178:
    case 0x8167:
    case 0x8168: return '"';
    case 0x8165:
    case 0x8166: return '\'';
    case 0x8148: return '?';
    case 0x8149: return '!';
    case 0x8146: return ':';
    case 0x8147: return ';';
    case 0x8193: return '%';
    case 0x8194: return '#';
    case 0x8195: return '&';
    case 0x8196: return '*';
    case 0x8197: return '@';
    case 0x815E: return '/';
    case 0x8181: return '=';
    case 0x817B: return '+';
    case 0x817C: return '-';
    case 0x8143: return ',';
    case 0x8144: return '.';
    default: return kOther;
    }
}

// The ASCII twin of a non-ASCII code point, or kOther: full-width forms, the brackets,
// quotes and marks of East Asian and European typography, and the no-break spaces.
char AsciiTwin(char32_t c) noexcept {
    if (c >= 0xFF01 && c <= 0xFF5E) return static_cast<char>(c - 0xFEE0);
    switch (c) {
    case 0x00A0:
    case 0x202F:
    case 0x2009:
    case 0x3000: return ' ';
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x00AB:
    case 0x00BB:
    case 0x300C:
    case 0x300D:
    case 0x300E:
    case 0x300F: return '"';
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x2039:
    case 0x203A: return '\'';
    case 0x3010:
    case 0x3014:
    case 0x3016: return '[';
    case 0x3011:
    case 0x3015:
    case 0x3017: return ']';
    case 0x3008:
    case 0x300A: return '<';
    case 0x3009:
    case 0x300B: return '>';
    case 0x00BF: return '?';
    case 0x00A1: return '!';
    case 0x3001:
    case 0xFF64: return ',';
    case 0x3002:
    case 0xFF61: return '.';
    case 0x2010:
    case 0x2011:
    case 0x2212: return '-';
    default: return kOther;
    }
}

// True when what follows a mark at s[p] lets it end a sentence: the end, a space or a closing
// quote or bracket.
bool IsEndBefore(std::string_view s, std::size_t p) noexcept {
    if (p >= s.size()) return true;
    const char c = s[p];
    return c == ' ' || c == '\t' || c == '"' || c == '\'' || c == ')' || c == ']' ||
           static_cast<unsigned char>(c) >= 0x80; // a closing quote, a no-break space ...
}

// Appends the normalised form of UTF-8 text: ASCII as it is, a character with an ASCII twin as
// that twin, a narrow letter or combining mark of any alphabet (Latin, Greek, Cyrillic ...) as
// its lower case in UTF-8, so that its word stays one run, and anything else as kOther.
// Counts the characters and the wide ones into scan.
void NormaliseUtf8(std::string_view s, std::string& norm, SentenceScan& scan) {
    for (std::size_t p = 0; p < s.size();) {
        const auto b = static_cast<unsigned char>(s[p]);
        ++scan.chars;
        if (b < 0x80) {
            if ((b == '.' || b == '?' || b == '!' || b == ';') && IsEndBefore(s, p + 1) &&
                !(b == '.' &&
                  ((p > 0 && s[p - 1] == '.') || (p + 1 < s.size() && s[p + 1] == '.'))))
                ++scan.ends;
            norm += static_cast<char>(b);
            ++p;
            continue;
        }
        const std::size_t n = Utf8CharLength(s, p);
        const char32_t c = Utf8CodePointAt(s, p);
        p += n;
        if (n == 1) {
            norm += kOther;
            continue;
        }
        const int cells = CodePointCells(c);
        if (cells == 2) ++scan.doubleByte;
        if (c == 0x3002 || c == 0xFF01 || c == 0xFF1F || c == 0xFF1B) ++scan.ends;
        const char twin = AsciiTwin(c);
        if (twin != kOther) {
            norm += twin;
        } else if (cells == 1 && u_isalpha(static_cast<UChar32>(c))) {
            const UChar32 lower = u_tolower(static_cast<UChar32>(c));
            char bytes[4];
            std::int32_t size = 0;
            U8_APPEND_UNSAFE(bytes, size, lower);
            norm.append(bytes, static_cast<std::size_t>(size));
        } else if (cells == 0 && !norm.empty() &&
                   (static_cast<unsigned char>(norm.back()) >= 0x80 ||
                    ((norm.back() | 0x20) >= 'a' && (norm.back() | 0x20) <= 'z'))) {
            norm.append(s.substr(p - n, n)); // a mark on a letter stays with its word
        } else {
            norm += kOther;
        }
    }
}

bool IsLetter(char c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) noexcept {
    return c >= '0' && c <= '9';
}
bool IsRunChar(char c) noexcept {
    return IsLetter(c) || IsDigit(c) || c == '_' || c == '-' || c == '.';
}
// In the normalised text a byte of 0x80 and above belongs to a letter of another alphabet.
bool IsLetterByte(char c) noexcept {
    return IsLetter(c) || static_cast<unsigned char>(c) >= 0x80;
}
bool IsRunByte(char c) noexcept {
    return IsRunChar(c) || static_cast<unsigned char>(c) >= 0x80;
}
char Lower(char c) noexcept {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// Marks that a translation keeps; "." and "," are left out because every sentence has them.
bool IsSharedMark(char c) noexcept {
    switch (c) {
    case '(':
    case ')':
    case '[':
    case ']':
    case '{':
    case '}':
    case '<':
    case '>':
    case '"':
    case '\'':
    case '?':
    case '!':
    case ':':
    case ';':
    case '#':
    case '&':
    case '*':
    case '@':
    case '/':
    case '=':
    case '+':
    case '%': return true;
    default: return false;
    }
}

// The length of the printf conversion starting at s[i] == '%', or 0 when there is none.
std::size_t FormatLength(std::string_view s, std::size_t i) noexcept {
    std::size_t j = i + 1;
    std::size_t k = j;
    while (k < s.size() && IsDigit(s[k])) ++k;
    if (k > j && k < s.size() && s[k] == '$') j = k + 1;
    while (j < s.size() && (s[j] == '-' || s[j] == '+' || s[j] == ' ' || s[j] == '#' ||
                            s[j] == '0' || s[j] == '\''))
        ++j;
    while (j < s.size() && (IsDigit(s[j]) || s[j] == '*')) ++j;
    if (j < s.size() && s[j] == '.') {
        ++j;
        while (j < s.size() && (IsDigit(s[j]) || s[j] == '*')) ++j;
    }
    while (j < s.size() && (s[j] == 'h' || s[j] == 'l' || s[j] == 'L' || s[j] == 'q' ||
                            s[j] == 'j' || s[j] == 'z' || s[j] == 't'))
        ++j;
    if (j >= s.size()) return 0;
    static constexpr std::string_view kConversions = "diouxXeEfFgGaAcspnm";
    return kConversions.find(s[j]) != std::string_view::npos ? j + 1 - i : 0;
}

constexpr std::array<std::string_view, 64> kStopWords = {
    "the",   "and",       "are",     "was",      "were",   "been",    "being", "its",
    "this",  "that",      "these",   "those",    "not",    "does",    "did",   "can",
    "could", "will",      "would",   "shall",    "should", "may",     "might", "must",
    "has",   "have",      "had",     "into",     "than",   "then",    "there", "their",
    "they",  "them",      "his",     "her",      "you",    "your",    "our",   "which",
    "who",   "whom",      "what",    "when",     "where",  "how",     "all",   "any",
    "some",  "such",      "one",     "for",      "with",   "from",    "but",   "also",
    "etc",   "something", "someone", "somebody", "thing",  "oneself", "very",  "other"};

constexpr std::size_t kStemLength = 6;
constexpr std::size_t kCognateLetters = 4;

} // namespace

SentenceScan ScanSentence(std::string_view s, InternalEncoding encoding) {
    SentenceScan scan;
    // The text with full-width characters as their ASCII twins and any other non-ASCII
    // character as kOther (in UTF-8, letters of other alphabets as themselves), so one scan
    // finds the tokens of every script.
    std::string norm;
    norm.reserve(s.size());
    if (encoding == InternalEncoding::Utf8) NormaliseUtf8(s, norm, scan);
    for (std::size_t p = 0; encoding == InternalEncoding::Cp932 && p < s.size();) {
        const auto b = static_cast<unsigned char>(s[p]);
        ++scan.chars;
        if (Cp932CharLength(s, p) == 2) {
            ++scan.doubleByte;
            norm += AsciiTwin(b, static_cast<unsigned char>(s[p + 1]));
            p += 2;
        } else {
            norm += b < 0x80 ? static_cast<char>(b) : kOther;
            ++p;
        }
    }

    const std::string_view t(norm);
    for (std::size_t i = 0; i < t.size();) {
        const char c = t[i];
        if (c == '%') {
            const std::size_t len = FormatLength(t, i);
            if (len > 0) {
                scan.tokens.push_back({TokenKind::Format, std::string(t.substr(i, len))});
                i += len;
                continue;
            }
        }
        if (c == '{' && i + 2 < t.size() && IsDigit(t[i + 1])) {
            std::size_t j = i + 1;
            while (j < t.size() && IsDigit(t[j])) ++j;
            if (j < t.size() && t[j] == '}') {
                scan.tokens.push_back({TokenKind::Format, std::string(t.substr(i, j + 1 - i))});
                i = j + 1;
                continue;
            }
        }
        if (IsRunByte(c)) {
            // A run of word characters; "1,024" keeps its thousands comma inside the run.
            std::size_t j = i;
            std::string run;
            bool letter = false;
            while (j < t.size()) {
                if (IsRunByte(t[j])) {
                    letter = letter || IsLetterByte(t[j]);
                    run += Lower(t[j]);
                    ++j;
                } else if (t[j] == ',' && !run.empty() && IsDigit(run.back()) && j + 3 < t.size() &&
                           IsDigit(t[j + 1]) && IsDigit(t[j + 2]) && IsDigit(t[j + 3]) &&
                           (j + 4 >= t.size() || !IsDigit(t[j + 4]))) {
                    ++j; // thousands separator
                } else {
                    break;
                }
            }
            i = j;
            std::size_t b = 0, e = run.size();
            while (e > b && (run[e - 1] == '.' || run[e - 1] == '-')) --e;
            if (!letter) {
                while (b < e && (run[b] == '.' || run[b] == '-')) ++b;
                if (b < e)
                    scan.tokens.push_back({TokenKind::Number, run.substr(b, e - b)});
                else if (run.find("--") != std::string::npos)
                    scan.tokens.push_back({TokenKind::Punct, "--"});
            } else {
                while (b < e && run[b] == '.') ++b;
                scan.tokens.push_back({TokenKind::Word, run.substr(b, e - b)});
            }
            continue;
        }
        if (IsSharedMark(c)) {
            // An apostrophe inside a word ("don't") is no quote.
            const bool apostrophe = c == '\'' && i > 0 && i + 1 < t.size() &&
                                    IsLetterByte(t[i - 1]) && IsLetterByte(t[i + 1]);
            if (!apostrophe) scan.tokens.push_back({TokenKind::Punct, std::string(1, c)});
        }
        ++i;
    }
    return scan;
}

std::string EnglishStem(std::string_view word) {
    std::string w;
    w.reserve(word.size());
    for (const char c : word) w += Lower(c);
    if (w.size() < 3) return {};
    if (std::find(kStopWords.begin(), kStopWords.end(), w) != kStopWords.end()) return {};
    const auto ends = [&w](std::string_view suffix) {
        return w.size() >= suffix.size() + 3 &&
               std::string_view(w).substr(w.size() - suffix.size()) == suffix;
    };
    // The word without its suffix, and what stands for the suffix; then both cut to the
    // stem's length.  Built by appending, not by shrinking w in place.
    std::string_view stem(w), tail;
    if (ends("ies")) {
        stem.remove_suffix(3);
        tail = "y";
    } else if (ends("ing")) {
        stem.remove_suffix(3);
    } else if (ends("ed")) {
        stem.remove_suffix(2);
    } else if (ends("s") && !ends("ss") && !ends("us") && !ends("is")) {
        stem.remove_suffix(1);
    }
    const std::size_t keep = std::min(stem.size(), kStemLength);
    std::string out(stem.substr(0, keep));
    out.append(tail.substr(0, kStemLength - keep));
    return out;
}

std::string CognatePrefix(std::string_view word) {
    static const UNormalizer2* const nfd = [] {
        UErrorCode status = U_ZERO_ERROR;
        const UNormalizer2* n = unorm2_getNFDInstance(&status);
        return U_SUCCESS(status) ? n : nullptr;
    }();
    // Latin letters for the Cyrillic ones U+0430..U+044F (а..я), as loanwords carry them.
    static constexpr std::array<std::string_view, 32> kCyrillic = {
        "a", "b", "v", "g", "d", "e", "zh", "z",  "i",  "i",  "k", "l", "m", "n", "o",  "p",
        "r", "s", "t", "u", "f", "h", "c",  "ch", "sh", "sh", "",  "y", "",  "e", "iu", "ia"};
    std::string latin;
    for (std::size_t p = 0; p < word.size() && latin.size() < kCognateLetters;) {
        const char32_t c = Utf8CodePointAt(word, p);
        p += Utf8CharLength(word, p);
        if (c < 0x80) {
            if (!IsLetter(static_cast<char>(c))) return {};
            latin += Lower(static_cast<char>(c));
            continue;
        }
        if (c == 0x451) { // ё
            latin += 'e';
            continue;
        }
        if (c >= 0x430 && c <= 0x44F) {
            latin += kCyrillic[c - 0x430];
            continue;
        }
        // A Latin letter with marks counts as its base letter; marks alone are skipped.
        if (u_charType(static_cast<UChar32>(c)) == U_NON_SPACING_MARK) continue;
        UChar decomposition[8];
        UErrorCode status = U_ZERO_ERROR;
        const std::int32_t n = nfd == nullptr
                                   ? 0
                                   : unorm2_getRawDecomposition(nfd, static_cast<UChar32>(c),
                                                                decomposition, 8, &status);
        if (U_FAILURE(status) || n < 1 || decomposition[0] >= 0x80 ||
            !IsLetter(static_cast<char>(decomposition[0])))
            return {};
        latin += Lower(static_cast<char>(decomposition[0]));
    }
    // Letters that spellings of one sound trade: "system" and "sistema", "kernel" and "cernel".
    std::string out;
    for (const char c : latin) {
        switch (c) {
        case 'c':
        case 'q': out += 'k'; break;
        case 'y':
        case 'j': out += 'i'; break;
        case 'w': out += 'v'; break;
        case 'x': out += "ks"; break;
        default: out += c;
        }
    }
    if (out.size() < kCognateLetters) return {};
    out.resize(kCognateLetters);
    return out;
}

std::string ConsonantSkeleton(std::string_view word) {
    constexpr std::size_t kSkeletonClasses = 4;
    std::string out;
    const auto add = [&out](std::string_view classes) {
        for (const char c : classes)
            if (out.empty() || out.back() != c) out += c;
    };
    if (word.empty()) return {};
    if (static_cast<unsigned char>(word[0]) >= 0x80) {
        // Initial and final consonants of each syllable in the order of Unicode's
        // decomposition (U+1100.. and U+11A8..): a silent or nasal "ng" gives nothing, and a
        // final s, as loanwords write a final t, gives "t".
        static constexpr std::array<std::string_view, 19> kInitial = {
            "k", "k", "n", "t", "t", "r", "m", "b", "b", "s",
            "s", "",  "j", "j", "j", "k", "t", "b", "h"};
        static constexpr std::array<std::string_view, 28> kFinal = {
            "",  "k", "k", "k", "n", "n", "n", "t", "r", "r", "r", "r", "r", "r",
            "r", "r", "m", "b", "b", "t", "t", "",  "j", "j", "k", "t", "b", "h"};
        for (std::size_t p = 0; p < word.size();) {
            const char32_t c = Utf8CodePointAt(word, p);
            p += Utf8CharLength(word, p);
            if (!IsHangulSyllable(c)) return {};
            const std::size_t index = c - 0xAC00;
            add(kInitial[index / 588]);
            add(kFinal[index % 28]);
        }
    } else {
        const auto vowel = [](char c) {
            return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y';
        };
        for (std::size_t p = 0; p < word.size(); ++p) {
            const char c = word[p];
            if (c < 'a' || c > 'z') return {};
            const char next = p + 1 < word.size() ? word[p + 1] : '\0';
            const bool beforeVowel = next != '\0' && vowel(next);
            if (vowel(c) || c == 'w' || (p > 0 && c == word[p - 1])) continue;
            if (next == 'h' && (c == 'p' || c == 't' || c == 'c' || c == 's' || c == 'g')) {
                add(c == 'p' ? "b" : c == 't' ? "t" : c == 'c' ? "j" : c == 's' ? "s" : "");
                ++p;
                continue;
            }
            switch (c) {
            case 'b':
            case 'p':
            case 'f':
            case 'v': add("b"); break;
            case 'c': add(next == 'e' || next == 'i' || next == 'y' ? "s" : "k"); break;
            case 'g': add(next == 'e' || next == 'i' || next == 'y' ? "j" : "k"); break;
            case 'k':
            case 'q': add("k"); break;
            case 'd':
            case 't': add("t"); break;
            case 'l': add("r"); break;
            case 'r':
                if (p == 0 || beforeVowel) add("r");
                break;
            case 's': add("s"); break;
            case 'j':
            case 'z': add("j"); break;
            case 'x': add("ks"); break;
            case 'n':
                if (next == 'g' && !(p + 2 < word.size() && vowel(word[p + 2]))) {
                    ++p;
                    break;
                }
                add("n");
                break;
            case 'h':
                if (p == 0) add("h");
                break;
            default: add(std::string_view(&c, 1));
            }
        }
    }
    if (out.size() < 2) return {};
    if (out.size() > kSkeletonClasses) out.resize(kSkeletonClasses);
    return out;
}

void GlossStems(std::string_view gloss, std::vector<std::string>& out) {
    int depth = 0;
    std::size_t start = 0;
    bool inWord = false;
    for (std::size_t i = 0; i <= gloss.size(); ++i) {
        const char c = i < gloss.size() ? gloss[i] : ' ';
        const bool letter = depth == 0 && IsLetter(c);
        if (letter && !inWord) {
            start = i;
            inWord = true;
        } else if (!letter && inWord) {
            inWord = false;
            std::string stem = EnglishStem(gloss.substr(start, i - start));
            if (!stem.empty()) out.push_back(std::move(stem));
        }
        if (c == '(') ++depth;
        if (c == ')' && depth > 0) --depth;
    }
}

} // namespace qm
