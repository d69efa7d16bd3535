// BenchText: deterministic, real-looking English and Japanese texts for the benchmarks.
#pragma once

#include <cstddef>
#include <string>

namespace qmbench {

// About `bytes` bytes of English prose: paragraphs of varied sentences ending in ". ", "? ",
// "! ", "; " or a closing quote, paragraphs separated by CR LF.  The same size gives the same
// text on every run.
std::string EnglishText(std::size_t bytes);

// About `bytes` bytes of Japanese prose in Shift_JIS (code page 932): kanji, hiragana,
// katakana, full-width and ASCII digits and Latin words, sentences ending in "。", paragraphs
// separated by CR LF.  Only JIS X 0208 characters and ASCII, unless halfWidthKana is true, in
// which case some half-width katakana words are mixed in.
std::string JapaneseText(std::size_t bytes, bool halfWidthKana = false);

// Cached texts of the sizes the benchmarks use most (built on first use): Japanese is the
// Shift_JIS of JapaneseText, a file's bytes; JapaneseUtf8 the same text as the program holds
// it, in UTF-8 (about half as long again).
const std::string& English(std::size_t megabytes);
const std::string& Japanese(std::size_t megabytes);
const std::string& JapaneseUtf8(std::size_t megabytes);

} // namespace qmbench
