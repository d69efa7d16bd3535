// AlignTokens: what the aligner reads in one sentence: its length and the tokens both sides share.
#pragma once

#include "textio/CharRule.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// The kinds of token that a sentence and its translation tend to keep alike.
enum class TokenKind : std::uint8_t {
    Number, // a run of digits, full-width ones included, with "1,024" read as 1024
    Word,   // a run of letters, digits and "-_." holding a letter, lower-cased
    Format, // a printf conversion ("%s", "%-5.2lf", "%1$s") or a ".NET" hole ("{0}")
    Punct,  // a bracket, quote or mark that survives translation: ( ) [ ] { } < > " ? ! : ...
};

struct Token {
    TokenKind kind;
    std::string text; // the normalised form: full-width characters as their ASCII twins
};

struct SentenceScan {
    std::size_t chars = 0;      // characters, a double-byte or multi-byte character counting one
    std::size_t doubleByte = 0; // of which wide (double-byte in code page 932)
    std::vector<Token> tokens;  // in order of appearance, repeats included
    // Sentence and clause ends (UTF-8 only): ". ? ! ;" before a space, a closing quote or
    // bracket or the end (not the dots of "..."), and the ideographic and full-width ones.
    std::size_t ends = 0;
};

// Reads a sentence in encoding.  Any bytes are accepted: in code page 932 a lead byte at the
// very end counts as a single-byte character, in UTF-8 an ill-formed byte as one character.
// Word tokens hold ASCII letters in code page 932; in UTF-8 also the letters of any narrow
// alphabet (accented Latin, Greek, Cyrillic ...), lower-cased, while wide characters (Han,
// kana, Hangul) never join a word.
SentenceScan ScanSentence(std::string_view text, InternalEncoding encoding = kInternalEncoding);

// The comparison form of an English word for dictionary matching: lower case, a plural or
// verb ending taken off, cut to at most six letters.  Empty for words of fewer than three
// letters and for the commonest function words, which say nothing about a pairing.
// Precondition: word holds only ASCII letters.
std::string EnglishStem(std::string_view word);

// The first four letters of a word (UTF-8) in Latin letters, lower-cased, accents taken off
// ("Versión" gives "vers"), Cyrillic ones transliterated, and the letters that spellings of one
// sound trade made one (c and q as k, y and j as i, w as v, x as ks): the part that related
// words and loanwords of two languages often share ("system" and "система" both give "sist").
// Empty for a word of fewer letters, or holding a character of no alphabet (Han, a digit).
std::string CognatePrefix(std::string_view word);

// The sound outline of a word, for matching loanwords across scripts: its consonants as
// classes of one articulation (b p f v as "b", c k g q as "k", d t as "t", l r as "r", s as
// "s", j z and soft g as "j", m, n, and h at the start), vowels and the sounds written silent
// (an "r" before no vowel, "gh", "ng" before no vowel) left out and repeats made one; the
// first four classes.  The word is either ASCII letters (lower case, as Word tokens hold them)
// or Hangul syllables, whose letters Unicode's algorithmic decomposition gives: "printer" and
// "프린터" both give "brnt", "server" and "서버" both "sb".  Empty for other words, or when
// fewer than two classes remain.
std::string ConsonantSkeleton(std::string_view word);

// True when the code point is a precomposed Hangul syllable (U+AC00..U+D7A3).
constexpr bool IsHangulSyllable(char32_t c) noexcept {
    return c >= 0xAC00 && c <= 0xD7A3;
}

// Appends the stems (EnglishStem) of the words of one dictionary gloss such as
// "(n) (comp) disk operating system"; parenthesised notes are skipped.
void GlossStems(std::string_view gloss, std::vector<std::string>& out);

} // namespace qm
