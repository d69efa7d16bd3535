// AlignProject: everything a project file (.qmalign) keeps of an alignment in progress.
#include "project/AlignProject.h"

#include "synth/TmxWriter.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace qm {

namespace {

// A value and the name the file gives it.
template <class T> struct Named {
    T value;
    // A view of a string literal, so the names that NameIn returns stay valid for the whole run.
    std::string_view name;
};

// These names are both what NameOf gives and what the reader accepts, so renaming one makes files
// that hold the old name unreadable. An entry pairs its value with its name, so the order here is
// free.
constexpr Named<RowStatus> kStatuses[] = {
    {RowStatus::Auto, "auto"}, {RowStatus::Confirmed, "confirmed"}, {RowStatus::Edited, "edited"}};
// Binary and EucOrSjis are never what a text was read as.
constexpr Named<KanjiCode> kEncodings[] = {{KanjiCode::Ascii, "ascii"},
                                           {KanjiCode::Jis83, "iso-2022-jp"},
                                           {KanjiCode::Jis78, "iso-2022-jp-78"},
                                           {KanjiCode::Euc, "euc-jp"},
                                           {KanjiCode::Sjis, "shift_jis"},
                                           {KanjiCode::Unicode, "utf-16le"},
                                           {KanjiCode::Utf8, "utf-8"}};
constexpr Named<LineBreak> kBreaks[] = {
    {LineBreak::CrLf, "crlf"}, {LineBreak::Cr, "cr"}, {LineBreak::Lf, "lf"}};
constexpr Named<ResultFormat> kFormats[] = {{ResultFormat::Vertical, "vertical"},
                                            {ResultFormat::Horizontal, "horizontal"},
                                            {ResultFormat::Tmx, "tmx"}};

// Takes the table by reference to an array so that N is deduced and the loop covers every entry.
template <class T, std::size_t N>
std::string_view NameIn(const Named<T> (&table)[N], T value) noexcept {
    for (const auto& entry : table)
        if (entry.value == value) return entry.name;
    // An empty name is the sign of a value outside the table; ProjectProblem relies on it to
    // refuse an encoding.
    return {};
}

// The match is exact, byte for byte: "auto" is found, "Auto" is not. The project reader turns an
// empty result into an error that quotes the name.
template <class T, std::size_t N>
std::optional<T> ValueIn(const Named<T> (&table)[N], std::string_view name) noexcept {
    for (const auto& entry : table)
        if (entry.name == name) return entry.value;
    return std::nullopt;
}

} // namespace

std::vector<std::string> AlignProject::DefaultLanguageItems() {
    // The two iterators select the vector's range constructor, so each call builds its own strings
    // and the two sides can be changed independently.
    return {std::begin(kTmxLanguageCodes), std::end(kTmxLanguageCodes)};
}

std::size_t AlignProject::RowCount() const noexcept {
    return std::max(panes[0].Count(), panes[1].Count());
}

AlignProject ProposedProject(std::array<ProjectSource, 2> sources, LineList a, LineList b,
                             const std::vector<double>& confidence) {
    AlignProject p;
    p.sources = std::move(sources);
    p.panes = {std::move(a), std::move(b)};
    // Must follow the panes, since RowCount reads them: panes of 5 and 3 lines make 5 rows. The
    // new rows start as Auto without a confidence.
    p.rows.resize(p.RowCount());
    // Both bounds matter: surplus confidences are dropped, and rows past the list keep none. The
    // values are copied unchecked; ProjectProblem tests their range.
    for (std::size_t i = 0; i < p.rows.size() && i < confidence.size(); ++i)
        p.rows[i].confidence = confidence[i];
    return p;
}

std::array<LineList, 2> ConfirmedLines(const AlignProject& project) {
    std::array<LineList, 2> kept;
    for (std::size_t side = 0; side < 2; ++side) {
        const LineList& pane = project.panes[side];
        // Testing both bounds keeps this safe even when the rows do not match the panes. With
        // panes of 5 and 3 lines and row 4 confirmed, A keeps its line and B gets none, so the two
        // results can differ in length.
        for (std::size_t i = 0; i < pane.Count() && i < project.rows.size(); ++i)
            if (project.rows[i].status == RowStatus::Confirmed) kept[side].AddLine(pane[i]);
    }
    return kept;
}

// Reports the first fault only. The row count is tested first because the loop after it indexes
// rows up to RowCount.
std::string ProjectProblem(const AlignProject& project) {
    const std::size_t rows = project.RowCount();
    if (project.rows.size() != rows)
        return std::to_string(project.rows.size()) + " row statuses for " + std::to_string(rows) +
               (rows == 1 ? " row" : " rows") + " of the sentence panes";
    for (std::size_t i = 0; i < rows; ++i) {
        const std::optional<double>& c = project.rows[i].confidence;
        // Written as a negated range test so that NaN, for which both comparisons are false, is
        // refused too. A row without a confidence passes.
        if (c && !(*c >= 0.0 && *c <= 1.0))
            return "the confidence of row " + std::to_string(i + 1) + " is not in [0, 1]";
    }
    for (std::size_t side = 0; side < 2; ++side) {
        const char* const name = side == 0 ? "A" : "B";
        // A caret equal to the line count is allowed, which lets an empty pane have its caret at
        // 0.
        if (project.caretRows[side] > project.panes[side].Count())
            return std::string("the caret of sentence pane ") + name + " is past its lines";
        const std::optional<KanjiCode>& e = project.sources[side].encoding;
        if (e && FileNameOf(*e).empty())
            return std::string("source ") + name + " names an encoding no text is read as";
    }
    return {};
}

// The combine options are compared field by field to leave out stamp and leftOut, so a field added
// to them must be added here as well, or a difference in it goes unnoticed. A NaN confidence would
// make a project differ from itself; ProjectProblem rules that out.
bool SameProject(const AlignProject& a, const AlignProject& b) {
    const CombineOptions &x = a.combine, &y = b.combine;
    return a.sources == b.sources && a.panes == b.panes && a.caretRows == b.caretRows &&
           a.rows == b.rows && a.delimiters == b.delimiters && a.languageItems == b.languageItems &&
           x.format == y.format && x.pairs.bToA == y.pairs.bToA && x.pairs.trim == y.pairs.trim &&
           x.separator == y.separator && x.tmx.langA == y.tmx.langA && x.tmx.langB == y.tmx.langB &&
           x.tmx.creationId == y.tmx.creationId && x.deleteMarkers == y.deleteMarkers;
}

std::string_view NameOf(RowStatus status) noexcept {
    return NameIn(kStatuses, status);
}
std::optional<RowStatus> RowStatusNamed(std::string_view name) noexcept {
    return ValueIn(kStatuses, name);
}
std::string_view FileNameOf(KanjiCode encoding) noexcept {
    return NameIn(kEncodings, encoding);
}
std::optional<KanjiCode> KanjiCodeNamed(std::string_view name) noexcept {
    return ValueIn(kEncodings, name);
}
std::string_view FileNameOf(LineBreak lineBreak) noexcept {
    return NameIn(kBreaks, lineBreak);
}
std::optional<LineBreak> LineBreakNamed(std::string_view name) noexcept {
    return ValueIn(kBreaks, name);
}
std::string_view FileNameOf(ResultFormat format) noexcept {
    return NameIn(kFormats, format);
}
std::optional<ResultFormat> ResultFormatNamed(std::string_view name) noexcept {
    return ValueIn(kFormats, name);
}

} // namespace qm
