// DivideText: cutting a source text into one sentence a line, with paragraph marker lines.
#pragma once

#include "textio/LineList.h"
#include "textio/ParagraphMarker.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// One side's ten delimiter boxes, in list order.  Empty entries never match.
using DelimiterList = std::array<std::string, 10>;

// The initial lists (DelimiterSets.h): side A the Western set ". ", "; ", "? ", "\" ", "! ";
// side B the Japanese set "。".
DelimiterList DefaultDelimitersA();
DelimiterList DefaultDelimitersB();

// The working text of the divider: with markers, after the k-th CR LF of text comes the
// marker line k (MarkerLine(k), textio/ParagraphMarker.h) and another CR LF; without markers,
// text itself.
std::string InsertMarkers(std::string_view text);
// The same for a text handed over in pieces, none of which ends between CR and LF: appends
// text to out with a marker line after each CR LF, numbered on from marker, which ends as the
// number of the last one put in (0 before the first piece).
void AppendWithMarkers(std::string_view text, std::size_t& marker, std::string& out);

// The smallest of the 1-based positions that is greater than 0, or 0 when none is.  The
// divider itself does not use it (DivisionCuts finds the earliest delimiter in one scan); it
// stays for the tests' step-by-step reference divider, which is written with it.
int EarliestDelimiter(const std::array<int, 10>& positions) noexcept;

// The cut points of a working text: piece i runs from cuts[i-1] (0 for the first) to cuts[i];
// the rest after the last cut is the final piece.  A delimiter matches at the start of a UTF-8
// character.  A piece ends after the first character of the earliest occurrence when that is
// a wide one (any character that takes two bytes in code page 932, or that code page lacks),
// else after the character that follows it (CR LF counting as one), then after the combining
// marks that follow, never inside a character and never past the end of the text (CutAfter,
// DelimiterMatcher.h).  Linear in the length of the text plus the delimiters' lengths.
std::vector<std::size_t> DivisionCuts(std::string_view work, const DelimiterList& delimiters);

// Divides text (CR LF separated lines) and appends the pieces to lines, each split at CR LF;
// the rest after the last delimiter is always appended, even when empty.  markers inserts the
// paragraph marker lines first.  Linear in the length of the text.
void DivideText(std::string_view text, LineList& lines, const DelimiterList& delimiters,
                bool markers);

// What DivideText into an empty list and then the list's Text() give, without building the
// lines: every piece followed by CR LF (a CR LF inside a piece stays as it is), so the result
// always ends with CR LF.  Linear in the length of the text.
std::string DividedText(std::string_view text, const DelimiterList& delimiters, bool markers);

// DivideText for a text the caller gives up: with markers it is freed as soon as the working
// text is made; without, it becomes the lines' storage, so nothing is copied.
void DivideOwnText(std::string text, LineList& lines, const DelimiterList& delimiters,
                   bool markers);

} // namespace qm
