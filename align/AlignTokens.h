// AlignTokens: what the aligner reads in one sentence: its length and the tokens both sides share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// The kinds of token that a sentence and its translation tend to keep alike.
enum class TokenKind : std::uint8_t {
    Number, // a run of digits, full-width ones included, with "1,024" read as 1024
    Word,   // a run of Latin letters, digits and "-_." holding a letter, lower-cased
    Format, // a printf conversion ("%s", "%-5.2lf", "%1$s") or a ".NET" hole ("{0}")
    Punct,  // a bracket, quote or mark that survives translation: ( ) [ ] { } < > " ? ! : ...
};

struct Token {
    TokenKind kind;
    std::string text; // the normalised form: full-width characters as their ASCII twins
};

struct SentenceScan {
    std::size_t chars = 0;      // characters, a double-byte character counting one
    std::size_t doubleByte = 0; // of which double-byte
    std::vector<Token> tokens;  // in order of appearance, repeats included
};

// Reads a code page 932 sentence.  Any bytes are accepted: a lead byte at the very end counts
// as a single-byte character.
SentenceScan ScanSentence(std::string_view cp932);

// The comparison form of an English word for dictionary matching: lower case, a plural or
// verb ending taken off, cut to at most six letters.  Empty for words of fewer than three
// letters and for the commonest function words, which say nothing about a pairing.
// Precondition: word holds only ASCII letters.
std::string EnglishStem(std::string_view word);

// Appends the stems (EnglishStem) of the words of one dictionary gloss such as
// "(n) (comp) disk operating system"; parenthesised notes are skipped.
void GlossStems(std::string_view gloss, std::vector<std::string>& out);

} // namespace qm
