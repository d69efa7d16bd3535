// The sentence aligner on any two line lists.  Input layout: byte 0 holds the options (bit 0
// a small dictionary, bit 1 one-to-one beads only, bit 2 a narrow band, bit 3 one pass, bit 4
// the lines read as UTF-8 rather than code page 932), then
// side A's lines, a zero byte, side B's lines; lines are cut at LF, and a line "M" stands for
// a paragraph marker line.
#include "fuzz/FuzzCheck.h"

#include "align/AlignDictionary.h"
#include "align/Aligner.h"
#include "textio/CodePage932.h"
#include "textio/ParagraphMarker.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace {

// A dictionary of a few entries, written once to a temporary file and read back.
const qm::AlignDictionary* SmallDictionary() {
    static const std::unique_ptr<qm::AlignDictionary> dict = [] {
        char path[] = "/tmp/fuzz_aligner_dict.XXXXXX";
        const int fd = ::mkstemp(path);
        if (fd < 0) return std::unique_ptr<qm::AlignDictionary>();
        // EUC-JP: 図書館 [としょかん] /(n) library/, ファイル /(n) file/, 病院 /(n) hospital/
        const std::string text =
            "\xbf\xde\xbd\xf1\xb4\xdb [\xa4\xc8\xa4\xb7\xa4\xe7\xa4\xab\xa4\xf3] /(n) library/\n"
            "\xa5\xd5\xa5\xa1\xa5\xa4\xa5\xeb /(n) (comp) file/\n"
            "\xc9\xc2\xb1\xa1 /(n) hospital/\n";
        const bool written =
            ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::close(fd);
        std::unique_ptr<qm::AlignDictionary> d;
        if (written) d = std::make_unique<qm::AlignDictionary>(qm::AlignDictionary::Load(path));
        ::unlink(path);
        return d;
    }();
    return dict.get();
}

qm::LineList Lines(std::string_view s, std::size_t& markers) {
    qm::LineList list;
    markers = 0;
    std::size_t p = 0;
    while (p <= s.size()) {
        std::size_t e = s.find('\n', p);
        if (e == std::string_view::npos) e = s.size();
        const std::string_view line = s.substr(p, e - p);
        if (line == "M")
            list.AddLine("= Par(" + std::to_string(markers + 1) + ")==============");
        else
            list.AddLine(line);
        if (qm::IsMarkerLine(list[list.Count() - 1])) ++markers;
        p = e + 1;
    }
    return list;
}

// The rows of one side hold the input's non-empty lines in order, each row one to three of
// them joined, and the input's markers in order among the marker rows (the others are copies
// of the other side's).
void CheckTextKept(const qm::LineList& input, const qm::LineList& rows,
                   qm::InternalEncoding encoding) {
    std::vector<std::string_view> lines, markers;
    for (const auto l : input)
        if (!l.empty()) (qm::IsMarkerLine(l) ? markers : lines).push_back(l);
    std::size_t next = 0, nextMarker = 0;
    for (const auto row : rows) {
        if (row.empty()) continue;
        if (qm::IsMarkerLine(row)) {
            if (nextMarker < markers.size() && row == markers[nextMarker]) ++nextMarker;
            continue;
        }
        std::string joined;
        bool found = false;
        for (std::size_t k = 0; k < 3 && next + k < lines.size() && !found; ++k) {
            joined = k == 0 ? std::string(lines[next])
                            : qm::JoinSentences(joined, lines[next + k], encoding);
            if (joined == row) {
                next += k + 1;
                found = true;
            }
        }
        QM_CHECK(found);
    }
    QM_CHECK(next == lines.size());
    QM_CHECK(nextMarker == markers.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t flags = data[0];
    const std::string_view rest = qmfuzz::AsView(data + 1, size - 1);
    const std::size_t zero = rest.find('\0');
    const std::string_view textA = rest.substr(0, zero);
    const std::string_view textB =
        zero == std::string_view::npos ? std::string_view() : rest.substr(zero + 1);
    std::size_t markersA = 0, markersB = 0;
    const qm::LineList a = Lines(textA, markersA), b = Lines(textB, markersB);

    qm::AlignOptions opt;
    if (flags & 2) opt.kinds = {{1, 1}, {1, 0}, {0, 1}};
    if (flags & 4) opt.bandHalfWidth = 2;
    if (flags & 8) opt.passes = 1;
    if (flags & 16) opt.encoding = qm::InternalEncoding::Utf8;
    const qm::AlignResult r =
        qm::ProposeAlignment(a, b, (flags & 1) ? SmallDictionary() : nullptr, opt);

    QM_CHECK(r.a.Count() == r.b.Count());
    QM_CHECK(r.confidence.size() == r.a.Count());
    for (std::size_t row = 0; row < r.a.Count(); ++row) {
        QM_CHECK(!(r.a[row].empty() && r.b[row].empty()));
        QM_CHECK(r.confidence[row] >= 0 && r.confidence[row] <= 1);
        // Every row holds a marker on both sides or on neither.
        QM_CHECK(qm::IsMarkerLine(r.a[row]) == qm::IsMarkerLine(r.b[row]));
    }
    CheckTextKept(a, r.a, opt.encoding);
    CheckTextKept(b, r.b, opt.encoding);
    return 0;
}
