// DivideText: cutting a source text into one sentence a line, with paragraph marker lines.
#include "divide/DivideText.h"

#include "divide/DelimiterMatcher.h"
#include "divide/DelimiterSets.h"
#include "textio/LineBreak.h"

#include <utility>

namespace qm {

DelimiterList DefaultDelimitersA() {
    return DelimitersOf(DelimiterSet::Western);
}

DelimiterList DefaultDelimitersB() {
    return DelimitersOf(DelimiterSet::Japanese);
}

void AppendWithMarkers(std::string_view text, std::size_t& marker, std::string& out) {
    char line[kMarkerLineRoom];
    std::size_t from = 0;
    for (std::size_t crlf; (crlf = text.find("\r\n", from)) != std::string_view::npos;
         from = crlf + 2) {
        out.append(text.substr(from, crlf + 2 - from)); // the source line with its CR LF
        out.append(line, WriteMarkerLine(line, ++marker));
        out.append("\r\n", 2);
    }
    out.append(text.substr(from));
}

std::string InsertMarkers(std::string_view text) {
    // Size the result exactly first: a growing buffer would copy a book-length text again.
    std::size_t size = text.size(), k = 0;
    for (std::size_t i = text.find("\r\n"); i != std::string_view::npos;
         i = text.find("\r\n", i + 2))
        size += MarkerLineLength(++k) + 2;
    std::string out;
    out.reserve(size);
    std::size_t marker = 0;
    AppendWithMarkers(text, marker, out);
    return out;
}

int EarliestDelimiter(const std::array<int, 10>& positions) noexcept {
    int best = 0;
    for (const int p : positions)
        if (p > 0 && (best == 0 || p < best)) best = p;
    return best;
}

std::vector<std::size_t> DivisionCuts(std::string_view work, const DelimiterList& delimiters) {
    std::vector<std::size_t> cuts;
    DelimiterMatcher matcher(delimiters);
    if (matcher.Empty()) return cuts;
    cuts.reserve(work.size() / 64);
    ScanCuts(matcher, work, 0, work.size(), cuts);
    return cuts;
}

namespace {

// Divides the working text work (markers already in it) and appends the pieces to lines.
void DivideWork(std::string work, LineList& lines, const DelimiterList& delimiters) {
    std::vector<std::size_t> cuts = DivisionCuts(work, delimiters);
    // Every piece gives one line, and every CR LF inside a piece one more.
    std::size_t breaks = 0;
    for (std::size_t i = work.find("\r\n"); i != std::string::npos; i = work.find("\r\n", i + 2))
        ++breaks;
    lines.Reserve(lines.Count() + cuts.size() + 1 + breaks);
    // The working text becomes the lines' own storage.
    lines.AddPieces(std::move(work), cuts);
}

} // namespace

void DivideText(std::string_view text, LineList& lines, const DelimiterList& delimiters,
                bool markers) {
    DivideWork(markers ? InsertMarkers(text) : std::string(text), lines, delimiters);
}

std::string DividedText(std::string_view text, const DelimiterList& delimiters, bool markers) {
    const std::string withMarkers = markers ? InsertMarkers(text) : std::string();
    const std::string_view work = markers ? std::string_view(withMarkers) : text;
    const std::vector<std::size_t> cuts = DivisionCuts(work, delimiters);
    const std::string_view crlf = BytesOf(LineBreak::CrLf);
    std::string out;
    out.reserve(work.size() + (cuts.size() + 1) * crlf.size());
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        out.append(work.substr(from, cut - from));
        out.append(crlf);
        from = cut;
    }
    out.append(work.substr(from));
    out.append(crlf);
    return out;
}

void DivideOwnText(std::string text, LineList& lines, const DelimiterList& delimiters,
                   bool markers) {
    if (markers) {
        std::string work = InsertMarkers(text);
        text = std::string();
        DivideWork(std::move(work), lines, delimiters);
        return;
    }
    DivideWork(std::move(text), lines, delimiters);
}

} // namespace qm
