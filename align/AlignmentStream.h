// AlignmentStream: the rows of an alignment made a paragraph at a time, for texts of any size.
#pragma once

#include "align/Aligner.h"
#include "textio/LineSource.h"
#include "textio/ParagraphText.h"

#include <memory>

namespace qm {

class AlignDictionary;

// True when ProposeAlignment would take the markers of a and b (their non-empty lines) for
// walls: both have as many marker lines, and no paragraph with sentences faces one without.
bool MarkersAreWalls(const ParagraphText& a, const ParagraphText& b);

// The rows that ProposeAlignment(a.NonEmptyLines(), b.NonEmptyLines(), dict, opt) gives, row
// for row and byte for byte, handed out as two sources: Left() the rows' A lines, Right() their
// B lines (no confidences: ProposeAlignment caps them looking at every row).  When the markers
// are walls, neither the marker lines nor the rows are held, but for the rows one source has
// read ahead of the other (kept as sentence numbers, a run of marker rows as one): the model
// is fitted over the whole texts as ProposeAlignment fits it (every pass but the last
// runs in the constructor), and the last pass searches one paragraph pair when the sources
// ask for rows past the ones made so far; memory is then the sentences' items and the paths
// of the passes, however many paragraphs there are.  Otherwise the constructor calls
// ProposeAlignment itself, on the texts' lines with the texts let go, and the sources read its
// rows.
//
// The sources may be read in any order; rows that both have passed are let go.  dict (which
// may be null) must outlive the stream.  Throws what ProposeAlignment throws, the
// constructor for options out of range, the sources' Next for a search that fails.
class AlignmentStream {
public:
    AlignmentStream(ParagraphText a, ParagraphText b, const AlignDictionary* dict,
                    const AlignOptions& opt = {});
    ~AlignmentStream();
    AlignmentStream(const AlignmentStream&) = delete;
    AlignmentStream& operator=(const AlignmentStream&) = delete;

    // Whether the rows are made a paragraph at a time (the markers are walls).
    bool Streamed() const noexcept;

    LineSource& Left() noexcept;
    LineSource& Right() noexcept;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace qm
