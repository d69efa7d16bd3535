// TmxWriter: the aligned pairs as a TMX 1.1 translation memory.
#include "synth/TmxWriter.h"

#include "synth/LineListSink.h"
#include "textio/Concat.h"
#include "textio/LineBreak.h"
#include "textio/XmlDeclaration.h"

#include <algorithm>
#include <ctime>

namespace qm {

const char* const kTmxLanguageCodes[56] = {
    "AF-01",  "AR-01",  "BE-01", "BG-01",  "CA-01",  "CS-01",  "DA-01",  "DE-AT ",
    "DE-CH ", "DE-DE ", "EL-01", "EN-CA ", "EN-GB ", "EN-US ", "ES-AR ", "ES-CL ",
    "ES-ES ", "ET-01",  "EU-01", "FA-01",  "FI-01",  "FR-CA ", "FR-FR ", "HR-01",
    "HU-01",  "IN-01",  "IS-01", "IT-CH ", "IT-IT ", "IW-01",  "JA-01",  "KO-01",
    "LT-01",  "LV-01",  "MK-01", "MT-01",  "NL-BE ", "NL-NL ", "NO-01",  "PL-01",
    "PT-BR ", "PT-PT ", "RO-01", "RU-01",  "SH-01",  "SK-01",  "SL-01",  "SO-01",
    "SQ-01",  "SV-01",  "TR-01", "UK-01",  "VI-01",  "ZH-CN ", "ZH-SG ", "ZH-TW "};

std::string TmxDateTime(std::chrono::system_clock::time_point t) {
    const std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm utc{};
    gmtime_r(&secs, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
    return buf;
}

std::string TmxDateTime() {
    // Every unit of a document reads the clock; formatting the same second again is spared.
    thread_local std::time_t lastSecond = -1;
    thread_local std::string lastStamp;
    const auto now = std::chrono::system_clock::now();
    const std::time_t second = std::chrono::system_clock::to_time_t(now);
    if (second != lastSecond) {
        lastStamp = TmxDateTime(now);
        lastSecond = second;
    }
    return lastStamp;
}

bool IsTmxDateTime(std::string_view s) noexcept {
    if (s.size() != 16 || s[8] != 'T' || s[15] != 'Z') return false;
    for (std::size_t i = 0; i < 15; ++i)
        if (i != 8 && (s[i] < '0' || s[i] > '9')) return false;
    const auto number = [s](std::size_t at, std::size_t digits) {
        int n = 0;
        for (std::size_t i = at; i < at + digits; ++i) n = n * 10 + (s[i] - '0');
        return n;
    };
    const int year = number(0, 4), month = number(4, 2), day = number(6, 2);
    if (month < 1 || month > 12 || day < 1) return false;
    static constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    if (day > kDays[month - 1] || (month == 2 && day == 29 && !leap)) return false;
    // No leap second: the clock that TmxDateTime reads never shows one.
    return number(9, 2) <= 23 && number(11, 2) <= 59 && number(13, 2) <= 59;
}

namespace {

// The entity that stands for byte c, or nothing when c stands as it is.  Control bytes other
// than the tab cannot stand in an XML 1.0 document: they become the empty entity "" and are
// marked by dropped = true.
std::string_view EntityOf(char c, bool attribute, bool& dropped) noexcept {
    dropped = false;
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return attribute ? "&quot;" : std::string_view();
    default: dropped = static_cast<unsigned char>(c) < 0x20 && c != '\t'; return {};
    }
}

// Calls put on the pieces of the escaped form of s: runs of bytes that stand as they are, and
// entities.  Returns how many control bytes were left out.
template <class Put> std::size_t Escape(std::string_view s, bool attribute, Put&& put) {
    std::size_t leftOut = 0;
    std::size_t run = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        // Most bytes need no entity; they are found with one comparison or two.
        if (static_cast<unsigned char>(c) > '>' ||
            (static_cast<unsigned char>(c) >= 0x20 && c != '&' && c != '<' && c != '>' && c != '"'))
            continue;
        bool dropped = false;
        const std::string_view entity = EntityOf(c, attribute, dropped);
        if (entity.empty() && !dropped) continue;
        if (i > run) put(s.substr(run, i - run));
        if (dropped)
            ++leftOut;
        else
            put(entity);
        run = i + 1;
    }
    if (s.size() > run) put(s.substr(run));
    return leftOut;
}

} // namespace

std::string LeftOutControlText(std::size_t count) {
    return std::to_string(count) +
           (count == 1 ? " control character cannot stand in TMX and was left out"
                       : " control characters cannot stand in TMX and were left out");
}

std::string TmxEscape(std::string_view s, bool attribute, std::size_t* leftOut) {
    std::string out;
    out.reserve(s.size());
    const std::size_t dropped =
        Escape(s, attribute, [&out](std::string_view piece) { out.append(piece); });
    if (leftOut) *leftOut += dropped;
    return out;
}

namespace {

// How many lines are no paragraph marker lines.
std::size_t SentenceCount(const LineList& lines) noexcept {
    std::size_t n = 0;
    for (const std::string_view line : lines)
        if (!IsMarkerLine(line)) ++n;
    return n;
}

} // namespace

namespace {

// Hands text to out as lines, split at CR LF, CR or LF as LineList::SetText splits it; a rest
// after the last break makes no line.
void HeaderLines(std::string_view text, LineSink& out) {
    for (std::size_t from = 0; from < text.size();) {
        const LineEnd e = NextBreak(text, from);
        out.Line(text.substr(from, e.end - from));
        from = e.end + e.breakLength;
    }
}

// The line "<seg>text</seg>", text escaped; the control bytes left out are added to leftOut.
void SegmentLine(std::string_view text, LineSink& out, std::size_t& leftOut) {
    out.Append("<seg>");
    leftOut += Escape(text, false, [&out](std::string_view piece) { out.Append(piece); });
    out.Line("</seg>");
}

} // namespace

void WriteTmx(LineSource& a, LineSource& b, const PairOptions& opt, const TmxOptions& tmx,
              const std::function<std::string()>& stamp, LineSink& out) {
    std::size_t leftOut = 0;
    const std::string l1 = TmxEscape(opt.bToA ? tmx.langB : tmx.langA, true, &leftOut);
    const std::string l2 = TmxEscape(opt.bToA ? tmx.langA : tmx.langB, true, &leftOut);
    const std::string id = TmxEscape(tmx.creationId, true, &leftOut);
    HeaderLines(Concat({kXmlDeclaration,
                        "\r\n"
                        "<!DOCTYPE tmx SYSTEM \"tmx11.dtd\">\r\n"
                        "<tmx version=\"1.1\">\r\n"
                        "<header\r\n"
                        "  creationtool=\"Quillmesh\"\r\n"
                        "  creationtoolversion=\"1.00\"\r\n"
                        "  segtype=\"sentence\"\r\n"
                        "  o-tmf=\"Quillmesh TMX\"\r\n"
                        "  adminlang=\"EN-US\"\r\n"
                        "  srclang=\"",
                        l1, "\"\r\n  datatype=\"PlainText\"\r\n  creationdate=\"", stamp(),
                        "\"\r\n  creationid=\"", id, "\"\r\n>\r\n</header>\r\n\r\n<body>"}),
                out);
    const std::string tuv1 = Concat({"<tuv lang=\"", l1, "\">"});
    const std::string tuv2 = Concat({"<tuv lang=\"", l2, "\">"});
    const std::string unitTail = Concat({"\" creationid=\"", id, "\" usagecount=\"0\">"});
    // The panes keep their marker lines; the pairs are formed as if they had none.
    const auto sentence = [](std::string_view line) { return !IsMarkerLine(line); };
    FilteredSource sentencesA(a, sentence), sentencesB(b, sentence);
    ForEachPair(sentencesA, sentencesB, opt, [&](std::string_view first, std::string_view second) {
        out.Append("<tu creationdate=\"");
        out.Append(stamp());
        out.Line(unitTail);
        out.Line(tuv1);
        SegmentLine(first, out, leftOut);
        out.Line("</tuv>");
        out.Line(tuv2);
        SegmentLine(second, out, leftOut);
        out.Line("</tuv>");
        out.Line("</tu>");
        out.Line(" ");
    });
    out.Line("</body>");
    out.Append("</tmx>");
    out.EndOpenLine();
    if (tmx.leftOut) *tmx.leftOut += leftOut;
}

void WriteTmx(const LineList& a, const LineList& b, const PairOptions& opt, const TmxOptions& tmx,
              const std::function<std::string()>& stamp, LineSink& out) {
    out.ExpectLines(9 * std::min(SentenceCount(a), SentenceCount(b)) + 2 + 16);
    LineListSource sa(a), sb(b);
    WriteTmx(sa, sb, opt, tmx, stamp, out);
}

void WriteTmx(const LineList& a, const LineList& b, const PairOptions& opt, const TmxOptions& tmx,
              const std::function<std::string()>& stamp, LineList& out) {
    LineListSink sink(out);
    WriteTmx(a, b, opt, tmx, stamp, sink);
}

} // namespace qm
