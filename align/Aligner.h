// Aligner: proposes which sentences of a text and its translation belong together.
#pragma once

#include "align/BeadSearch.h"
#include "textio/CharRule.h"
#include "textio/LineList.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class AlignDictionary;

struct AlignOptions {
    // The bead kinds the search may use; 1-0 and 0-1 are added when missing.  Each side of a
    // kind takes 0-3 sentences.
    std::vector<BeadKind> kinds = {{1, 1}, {1, 0}, {0, 1}, {2, 1}, {1, 2}, {2, 2}};
    // Columns either side of the diagonal that the first search band spans; the band doubles
    // while the best path comes near its edge.  Later passes search a quarter of this width
    // (at least 8) around the previous pass's path.
    std::size_t bandHalfWidth = 64;
    // How much shared tokens and dictionary matches count against the length model: the cost
    // of a bead falls by this much times (similarity - chance similarity).
    double lexicalWeight = 15;
    // Searches in all: after each but the last, the length ratio and spread and the bead
    // priors are fitted again to the path found.  At least 1.
    int passes = 2;
    // The encoding of both panes' lines: code page 932 or UTF-8.
    InternalEncoding encoding = kInternalEncoding;
    // The first pass over a long text (200 and more sentences a side) searches a narrow band
    // around its anchors (AnchorGuide.h) where it has them; false: around the diagonal.
    bool anchors = true;
};

struct AlignResult {
    LineList a, b;                  // row n of a is the translation of row n of b
    std::vector<double> confidence; // one per row, in [0, 1]
};

// Aligns the sentence lines of two panes (in opt.encoding, one sentence a line, paragraph
// marker lines as IsMarkerLine() tells them).  Any language pair: lengths are counted in
// characters and their ratio is fitted to each pair of texts.
//
// The result rows, in order: every sentence of a and of b appears exactly once, in its
// original order, byte for byte; a row that holds several sentences of one side joins them
// with JoinSentences().  A sentence without partner stands beside an empty line.  Empty input
// lines are dropped (they carry no text).  Every marker line appears once on its own side, and
// every row holds a marker on both sides or on neither: a marker that no marker faces gets a
// copy of itself on the other side, so removing the markers of both sides keeps the rows in
// step.  When both sides have the same number of marker lines and no paragraph with
// sentences faces one without, the k-th markers stand on one row and no row crosses them.
// Otherwise the markers are evidence, not walls: the sentences of the whole texts are aligned
// with markers facing markers where that suits them, so a missing or extra paragraph break
// costs only its own rows.  confidence[n] is the posterior probability of row n's pairing
// under the model (1 for markers facing each other as walls, and for every row when one side
// holds no line at all); for a sentence without partner, the probability that it has none,
// capped by the rows beside it (CapLoneRows).
//
// Evidence besides the lengths: shared numbers, words (case-folded), format strings and
// lasting punctuation; in UTF-8 text also the first letters of words in Latin letters
// (CognatePrefix), the consonant outlines of words (ConsonantSkeleton) when a side writes
// Hangul, a weight of wide characters fitted to the texts, and sentence ends at a weight
// fitted to the first pass's path; a 2-2 bead there needs words that cross to win on lengths
// that fit only in the sums.  On code page 932 text the aligner works as it
// always has.  dict (ChooseDictionary picks one) adds the English stems of the words it
// translates: an EDICT one for the side that is mostly wide text, a dictd one (from English)
// for the side that is not English.
//
// dict may be null: the aligner then works on lengths and shared tokens alone.  progress,
// when set, is called now and then with the fraction done; when it returns false the
// function throws AlignCancelled.  Throws std::invalid_argument for options out of range.
// Linear in time and memory in the number of lines when the texts' drift from the diagonal
// stays within the band.
AlignResult ProposeAlignment(const LineList& a, const LineList& b, const AlignDictionary* dict,
                             const AlignOptions& opt = {},
                             const std::function<bool(double)>& progress = {});

// Caps the confidence of each row that holds a sentence on one side only (markers and empty
// lines are no sentences) at the confidences of the nearest rows before and after it that hold
// one on the other side: a sentence left without partner is only as sure as the pairings
// beside it, any of which it may belong to while that is in doubt.  Precondition: a, b and
// confidence have as many rows.
void CapLoneRows(const LineList& a, const LineList& b, std::vector<double>& confidence);

// left and right on one line: with one space between them, or none when the last character
// of left or the first of right is already a space (ASCII, a tab or the full-width space) or
// when both are wide characters (IsWideChar, CharRule.h: in code page 932 a lead byte with a
// possible second byte after it, so a stray lead byte is no wide character; in UTF-8 one of
// East Asian Width Wide or Fullwidth).  An empty side gives the other unchanged.
std::string JoinSentences(std::string_view left, std::string_view right,
                          InternalEncoding encoding = kInternalEncoding);

} // namespace qm
