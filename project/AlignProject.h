// AlignProject: everything a project file (.qmalign) keeps of an alignment in progress.
#pragma once

#include "divide/DivideText.h"
#include "synth/Combine.h"
#include "textio/Jconvert.h"
#include "textio/LineBreak.h"
#include "textio/LineList.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// How far a row of the sentence panes has been reviewed.
enum class RowStatus : std::uint8_t {
    Auto,      // as the aligner proposed it
    Confirmed, // the user confirmed the pair
    Edited,    // changed by hand since the aligner ran
};

// One row of the sentence panes: its status, and the aligner's confidence in [0, 1] when the row
// has one.
struct RowReview {
    RowStatus status = RowStatus::Auto;
    std::optional<double> confidence;
    friend bool operator==(const RowReview&, const RowReview&) = default;
};

// A source text as it was opened.
struct ProjectSource {
    std::string fileName;               // as the file system names it (any bytes); empty: none
    std::optional<KanjiCode> encoding;  // the kind the file was read as (TextRead::kind)
    std::optional<LineBreak> lineBreak; // the file's first line break (TextRead::firstBreak)
    std::string text;                   // the source pane's text, the program's UTF-8
    friend bool operator==(const ProjectSource&, const ProjectSource&) = default;
};

// Side A is index 0 of every pair of arrays below, side B index 1.
//
// The invariant a project keeps (ProjectProblem checks it): rows holds one entry for each row of
// the sentence panes, the longer pane's line count; every confidence is in [0, 1]; each caret
// row is at most its pane's line count; a source's encoding, when given, is one a text is read
// as (not Binary or EucOrSjis).  Texts may hold any bytes: the file keeps them all.
struct AlignProject {
    std::array<ProjectSource, 2> sources;
    std::array<LineList, 2> panes;          // the sentence panes, every line
    std::array<std::size_t, 2> caretRows{}; // the line each sentence pane's caret is on
    std::vector<RowReview> rows;            // one a row of the sentence panes
    std::array<DelimiterList, 2> delimiters = {DefaultDelimitersA(), DefaultDelimitersB()};
    CombineOptions combine; // the Combine page; stamp and tmx.leftOut unused
    std::array<std::vector<std::string>, 2> languageItems = {DefaultLanguageItems(),
                                                             DefaultLanguageItems()};

    // The items the Combine page's language boxes list at first (kTmxLanguageCodes).
    static std::vector<std::string> DefaultLanguageItems();
    // The number of rows: the longer sentence pane's line count.
    std::size_t RowCount() const noexcept;
};

// A new project of an alignment the aligner proposed: the two sources, the rows a and b as the
// sentence panes, every row auto with confidence[n] (none past the list's end), the carets on
// the first row, the delimiter boxes and Combine page at their defaults.
AlignProject ProposedProject(std::array<ProjectSource, 2> sources, LineList a, LineList b,
                             const std::vector<double>& confidence);

// The lines of each sentence pane that stand in confirmed rows, in order; a confirmed row past
// the end of a pane gives that pane nothing.  The last lines are not left open.
std::array<LineList, 2> ConfirmedLines(const AlignProject& project);

// What keeps project from being saved or from being what a file held, in words for a message
// ("3 row statuses for 4 rows"); empty when it keeps its invariant.
std::string ProjectProblem(const AlignProject& project);

// Two projects that a file would hold alike: every field but the combine options' stamp and
// leftOut.
bool SameProject(const AlignProject& a, const AlignProject& b);

// The names the file gives, and their values; a name no value has gives nothing.
std::string_view NameOf(RowStatus status) noexcept;
std::optional<RowStatus> RowStatusNamed(std::string_view name) noexcept;
std::string_view FileNameOf(KanjiCode encoding) noexcept; // "utf-8", "shift_jis" ...
std::optional<KanjiCode> KanjiCodeNamed(std::string_view name) noexcept;
std::string_view FileNameOf(LineBreak lineBreak) noexcept; // "crlf", "cr", "lf"
std::optional<LineBreak> LineBreakNamed(std::string_view name) noexcept;
std::string_view FileNameOf(ResultFormat format) noexcept; // "vertical", "horizontal", "tmx"
std::optional<ResultFormat> ResultFormatNamed(std::string_view name) noexcept;

} // namespace qm
