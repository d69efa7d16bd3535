// The sentence divider with arbitrary delimiters.  Input layout: byte 0 holds the options
// (bit 0 markers, bits 1-2 the delimiter source: 0 the input, 1 the English defaults, 2 the
// Japanese defaults, 3 both), then, for input delimiters, a count byte (0-10) and for each
// delimiter a length byte and its bytes; the rest is the text.  A length byte below 0x80 gives
// 0-3 bytes, one from 0x80 up 0-63, so that long delimiters, which the divider follows with a
// cursor instead of comparing in place, come up too.  The cuts are checked against a plain
// comparison at every UTF-8 character boundary, no cut falls inside a character or before a
// combining mark, and the streamed division (with a window drawn from the input) must give the
// lines of the whole-text one.
#include "fuzz/FuzzCheck.h"

#include "divide/DivideText.h"
#include "divide/DivisionStream.h"
#include "textio/CharRule.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The character boundaries the divider walks: a well-formed UTF-8 sequence forms one
// character, any other byte stands alone.
std::vector<bool> Boundaries(std::string_view s) {
    std::vector<bool> at(s.size() + 1, false);
    for (std::size_t p = 0; p < s.size(); p += qm::Utf8CharLength(s, p)) at[p] = true;
    at[s.size()] = true;
    return at;
}

// Whether a combining mark starts at p.
bool MarkAt(std::string_view s, std::size_t p) {
    return p < s.size() && qm::Utf8CharLength(s, p) > 1 &&
           qm::CodePointCells(qm::Utf8CodePointAt(s, p)) == 0;
}

// The cuts found the plain way: at each character boundary every delimiter is compared in
// full; at the first one that matches, the piece ends after its first character when that is
// wide (any but ASCII, half-width katakana and the few one-byte characters of code page 932),
// else after the character or CR LF that follows, and then after the combining marks.
std::vector<std::size_t> PlainCuts(std::string_view s, const qm::DelimiterList& delims,
                                   const std::vector<bool>& boundary) {
    std::vector<std::size_t> cuts;
    const auto charEnd = [&](std::size_t p) {
        std::size_t e = p + 1;
        while (!boundary[e]) ++e;
        return e;
    };
    const auto narrow = [&](std::size_t p) {
        if (charEnd(p) == p + 1) return true;
        const char32_t c = qm::Utf8CodePointAt(s, p);
        return c == 0x80 || (c >= 0xFF61 && c <= 0xFF9F) || (c >= 0xF8F0 && c <= 0xF8F3);
    };
    for (std::size_t p = 0; p < s.size();) {
        bool hit = false;
        for (const auto& d : delims) hit = hit || (!d.empty() && s.substr(p).starts_with(d));
        if (!hit) {
            p = charEnd(p);
            continue;
        }
        std::size_t cut = charEnd(p);
        if (narrow(p) && cut < s.size()) cut = s.substr(cut, 2) == "\r\n" ? cut + 2 : charEnd(cut);
        while (MarkAt(s, cut)) cut = charEnd(cut);
        cuts.push_back(cut);
        p = cut;
    }
    return cuts;
}

std::size_t CountCrLf(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = s.find("\r\n"); i != std::string_view::npos; i = s.find("\r\n", i + 2))
        ++n;
    return n;
}

std::string WithoutCrLf(std::string_view s) {
    std::string out;
    std::size_t i = 0;
    for (std::size_t j = s.find("\r\n"); j != std::string_view::npos; j = s.find("\r\n", i)) {
        out.append(s.substr(i, j - i));
        i = j + 2;
    }
    out.append(s.substr(i));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool markers = data[0] & 1;
    const int source = (data[0] >> 1) & 3;
    std::size_t pos = 1;
    qm::DelimiterList delims{};
    if (source == 1) delims = qm::DefaultDelimitersA();
    if (source == 2) delims = qm::DefaultDelimitersB();
    if (source == 3) {
        delims = qm::DefaultDelimitersA();
        delims[9] = qm::DefaultDelimitersB()[0];
    }
    if (source == 0 && pos < size) {
        const std::size_t count = data[pos++] % 11;
        for (std::size_t i = 0; i < count && pos < size; ++i) {
            const std::size_t len = data[pos] < 0x80 ? data[pos] % 4 : data[pos] % 64;
            ++pos;
            for (std::size_t k = 0; k < len && pos < size; ++k)
                delims[i] += static_cast<char>(data[pos++]);
        }
    }
    const std::string_view text = qmfuzz::AsView(data + pos, size - pos);
    bool anyDelimiter = false;
    for (const auto& d : delims) anyDelimiter = anyDelimiter || !d.empty();

    const std::string work = markers ? qm::InsertMarkers(text) : std::string(text);
    if (!markers) QM_CHECK(qm::InsertMarkers(text).size() >= text.size());
    const std::vector<std::size_t> cuts = qm::DivisionCuts(work, delims);
    if (!anyDelimiter) QM_CHECK(cuts.empty());

    const std::vector<bool> boundary = Boundaries(work);
    QM_CHECK(cuts == PlainCuts(work, delims, boundary));
    std::size_t prev = 0;
    for (const std::size_t c : cuts) {
        QM_CHECK(c > prev && c <= work.size()); // strictly increasing, within the text
        QM_CHECK(boundary[c]);                  // never inside a character
        QM_CHECK(!MarkAt(work, c));             // nor before a combining mark
        QM_CHECK(!(c < work.size() && work[c - 1] == '\r' && work[c] == '\n'));
        prev = c;
    }

    // DivideText appends one line per CR LF separated segment of each piece, so the lines
    // hold the working text without its CR LF pairs.
    std::size_t expectedLines = 0, start = 0;
    std::string pieces;
    for (std::size_t i = 0; i <= cuts.size(); ++i) {
        const std::size_t end = i < cuts.size() ? cuts[i] : work.size();
        const std::string_view piece = std::string_view(work).substr(start, end - start);
        expectedLines += CountCrLf(piece) + 1;
        pieces.append(piece);
        start = end;
    }
    QM_CHECK(pieces == work);

    qm::LineList lines;
    qm::DivideText(text, lines, delims, markers);
    QM_CHECK(lines.Count() == expectedLines);
    std::string joined;
    for (const auto& line : lines) joined += line;
    QM_CHECK(joined == WithoutCrLf(work));

    // The same lines a window at a time, the window's size taken from the options byte.
    qm::DivisionStream stream(text, delims, markers, 1 + (data[0] >> 3));
    std::string_view line;
    for (const auto& expected : lines) QM_CHECK(stream.Next(line) && line == expected);
    QM_CHECK(!stream.Next(line));
    return 0;
}
