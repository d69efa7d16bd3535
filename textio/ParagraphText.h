// ParagraphText: a divided text held as its sentences and the places of its paragraph markers.
#pragma once

#include "textio/LineList.h"
#include "textio/LineSource.h"
#include "textio/ParagraphMarker.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qm {

// The non-empty lines of a divided text, kept so that a text of many paragraphs costs little
// more than its sentences: the sentences (non-empty lines that are no marker line) in one
// LineList, and how many sentences stand before each marker line, once for a run of marker
// lines with no sentence between them (8 bytes a run): blank lines cost nothing.  A marker
// line that reads as the divider's next one (MarkerLine(k), k counting such lines from 1) is
// made again from its number when asked for; any other marker line (one the source held as
// text) keeps its text.  Empty lines are only counted.
class ParagraphText {
public:
    // Appends the next line of the text.  Throws std::length_error past 4 G sentences or marker
    // lines, or past LineList::kMaxTextBytes of sentences.
    void Add(std::string_view line);
    // Frees the room that Add kept for lines to come.
    void ShrinkToFit();

    std::size_t Sentences() const noexcept { return sentences_.Count(); }
    // Sentence i.  Precondition: i < Sentences().
    std::string_view Sentence(std::size_t i) const noexcept { return sentences_[i]; }

    std::size_t Markers() const noexcept { return markers_; }
    // How many sentences stand before marker line m (from 0).  Precondition: m < Markers().
    // Logarithmic in the number of runs.
    std::size_t SentencesBefore(std::size_t m) const noexcept;
    // The text of marker line m (from 0), in room (kMarkerLineRoom bytes) when it is made from
    // its number.  Valid while room and this text are unchanged.  Precondition: m < Markers().
    std::string_view Marker(std::size_t m, char* room) const;

    // The lines given to Add, empty ones included, and their bytes.
    std::size_t Lines() const noexcept { return lines_; }
    std::size_t Bytes() const noexcept { return bytes_; }

    // The non-empty lines in their order, markers among the sentences.
    LineList NonEmptyLines() const;

private:
    // Marker lines from marker on, up to the next run's, stand after as many sentences.
    struct Run {
        std::uint32_t marker, sentences;
    };
    LineList sentences_;
    std::vector<Run> runs_;
    std::size_t markers_ = 0;
    // The marker lines kept as text: their numbers (rising) and their texts.
    std::vector<std::uint32_t> keptAt_;
    LineList kept_;
    std::size_t lines_ = 0, bytes_ = 0;
};

// Reads every line of lines into a ParagraphText.
ParagraphText ReadParagraphs(LineSource& lines);

} // namespace qm
