// ProjectWriter: writing an alignment project as a project file (.qmalign, docs/project-format.md).
#include "project/ProjectWriter.h"

#include "project/ProjectError.h"
#include "textio/Utf8.h"

#include <libxml/xmlwriter.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <memory>
#include <string_view>

namespace qm {

namespace {

const char* const kSideNames[2] = {"a", "b"};

// Where libxml2's output goes: the caller's sink, in pieces of about kSinkPiece bytes (libxml2
// hands over a few kilobytes at a time, which would cost a file a system call each), and what
// the sink threw, kept for the caller because it must not cross libxml2's C frames.
constexpr std::size_t kSinkPiece = 1 << 20;
struct SinkTarget {
    const ByteSink* sink;
    std::exception_ptr thrown;
    std::string pending;
    void Pass() {
        (*sink)(pending);
        pending.clear();
    }
};

int WriteToSink(void* context, const char* buffer, int length) {
    auto* target = static_cast<SinkTarget*>(context);
    try {
        target->pending.append(buffer, static_cast<std::size_t>(length));
        if (target->pending.size() >= kSinkPiece) target->Pass();
        return length;
    } catch (...) {
        target->thrown = std::current_exception();
        return -1;
    }
}

int CloseSink(void*) {
    return 0;
}

const xmlChar* X(const char* s) {
    return reinterpret_cast<const xmlChar*>(s);
}

// The writer of one file.  Every libxml2 call is checked: a failure is the sink's exception
// when it threw one, else a ProjectError.
class Writer {
public:
    explicit Writer(const ByteSink& sink) : target_{&sink, nullptr, {}} {
        // libxml2 sets up its globals once, before any thread uses it (a save may run on a
        // worker thread).
        static const bool initialised = (xmlInitParser(), true);
        (void)initialised;
        xmlOutputBufferPtr out = xmlOutputBufferCreateIO(WriteToSink, CloseSink, &target_, nullptr);
        if (!out) Fail();
        writer_.reset(xmlNewTextWriter(out)); // owns out from here on
        if (!writer_) {
            xmlOutputBufferClose(out);
            Fail();
        }
    }

    void Check(int result) {
        if (result < 0) Fail();
    }
    [[noreturn]] void Fail() {
        if (target_.thrown) std::rethrow_exception(target_.thrown);
        throw ProjectError("project", "libxml2 could not write the project file");
    }

    void Start(const char* name) { Check(xmlTextWriterStartElement(writer_.get(), X(name))); }
    void End() { Check(xmlTextWriterEndElement(writer_.get())); }
    void Attribute(const char* name, std::string_view value) {
        // Copied by hand: GCC 12 takes assign() from a literal for an overlapping copy.
        scratch_.resize(value.size());
        std::copy(value.begin(), value.end(), scratch_.begin());
        Check(xmlTextWriterWriteAttribute(writer_.get(), X(name), X(scratch_.c_str())));
    }
    // A line break between elements, for people reading the file; readers skip it.
    void Break() { Check(xmlTextWriterWriteRaw(writer_.get(), X("\n"))); }

    // The text as element content: runs of what XML carries as character data as they stand;
    // "&", "<", ">" and CR escaped by libxml2 (CR as "&#13;", so that no reader turns it into
    // LF); and an empty element <c> for each character XML 1.0 cannot hold (u: its code point in
    // hex) and each byte that is no part of well-formed UTF-8 (b: the byte in hex).
    void Text(std::string_view text) {
        const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
        const auto* const end = begin + text.size();
        const unsigned char* run = begin;
        const unsigned char* p = begin;
        auto flush = [&] {
            if (p > run)
                Check(xmlTextWriterWriteRawLen(writer_.get(), run, static_cast<int>(p - run)));
        };
        while (p < end) {
            const unsigned char b = *p;
            if (b >= 0x20 && b < 0x80 && b != '&' && b != '<' && b != '>') {
                ++p;
            } else if (b < 0x80) {
                if (b == '\t' || b == '\n') {
                    ++p;
                    continue;
                }
                flush();
                if (b == '&' || b == '<' || b == '>' || b == '\r') {
                    const char one[2] = {char(b), '\0'};
                    Check(xmlTextWriterWriteString(writer_.get(), X(one)));
                } else {
                    Escape("u", b);
                }
                run = ++p;
            } else {
                const Utf8Piece piece = Utf8PieceAt(p, end);
                // U+FFFE and U+FFFF: EF BF BE, EF BF BF.
                const bool nonCharacter = piece.wellFormed && piece.size == 3 && b == 0xEF &&
                                          p[1] == 0xBF && p[2] >= 0xBE;
                if (piece.wellFormed && !nonCharacter) {
                    p += piece.size;
                    continue;
                }
                flush();
                if (nonCharacter) {
                    Escape("u", p[2] == 0xBE ? 0xFFFE : 0xFFFF);
                } else {
                    for (std::size_t k = 0; k < piece.size; ++k) Escape("b", p[k]);
                }
                p += piece.size;
                run = p;
            }
        }
        flush();
    }

    void TextElement(const char* name, std::string_view text) {
        Start(name);
        Text(text);
        End();
    }

    // Ends the document and hands the last bytes to the sink.
    void Finish() {
        Check(xmlTextWriterEndDocument(writer_.get()));
        Check(xmlTextWriterFlush(writer_.get()));
        writer_.reset();
        if (target_.thrown) std::rethrow_exception(target_.thrown);
        if (!target_.pending.empty()) target_.Pass();
    }

    xmlTextWriterPtr Get() const { return writer_.get(); }

private:
    void Escape(const char* attribute, unsigned value) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X", value);
        Start("c");
        Attribute(attribute, hex);
        End();
    }

    struct FreeWriter {
        void operator()(xmlTextWriterPtr w) const { xmlFreeTextWriter(w); }
    };
    SinkTarget target_;
    std::unique_ptr<xmlTextWriter, FreeWriter> writer_;
    std::string scratch_;
};

std::string_view Bool(bool value) {
    return value ? "true" : "false";
}

std::string Number(double value) {
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

void WriteSource(Writer& w, const ProjectSource& source, int side) {
    w.Start("source");
    w.Attribute("side", kSideNames[side]);
    if (source.encoding) w.Attribute("encoding", FileNameOf(*source.encoding));
    if (source.lineBreak) w.Attribute("break", FileNameOf(*source.lineBreak));
    w.Break();
    if (!source.fileName.empty()) {
        w.TextElement("file", source.fileName);
        w.Break();
    }
    w.TextElement("text", source.text);
    w.Break();
    w.End();
    w.Break();
}

void WritePane(Writer& w, const LineList& lines, std::size_t caret, int side) {
    w.Start("pane");
    w.Attribute("side", kSideNames[side]);
    w.Attribute("caret", std::to_string(caret));
    if (lines.LastLineOpen()) w.Attribute("last-line-open", "true");
    w.Break();
    for (const std::string_view line : lines) {
        w.TextElement("line", line);
        w.Break();
    }
    w.End();
    w.Break();
}

void WriteRows(Writer& w, const std::vector<RowReview>& rows) {
    w.Start("rows");
    w.Break();
    for (const RowReview& row : rows) {
        w.Start("row");
        w.Attribute("status", NameOf(row.status));
        if (row.confidence) w.Attribute("confidence", Number(*row.confidence));
        w.End();
        w.Break();
    }
    w.End();
    w.Break();
}

void WriteDelimiters(Writer& w, const DelimiterList& boxes, int side) {
    w.Start("delimiters");
    w.Attribute("side", kSideNames[side]);
    w.Break();
    for (const std::string& box : boxes) {
        w.TextElement("delimiter", box);
        w.Break();
    }
    w.End();
    w.Break();
}

void WriteCombine(Writer& w, const AlignProject& project) {
    const CombineOptions& c = project.combine;
    w.Start("combine");
    w.Attribute("format", FileNameOf(c.format));
    w.Attribute("order", c.pairs.bToA ? "ba" : "ab");
    w.Attribute("trim", Bool(c.pairs.trim));
    w.Attribute("delete-markers", Bool(c.deleteMarkers));
    w.Break();
    w.TextElement("separator", c.separator);
    w.Break();
    for (int side = 0; side < 2; ++side) {
        w.Start("language");
        w.Attribute("side", kSideNames[side]);
        w.Break();
        w.TextElement("code", side == 0 ? c.tmx.langA : c.tmx.langB);
        w.Break();
        for (const std::string& item : project.languageItems[side]) {
            w.TextElement("item", item);
            w.Break();
        }
        w.End();
        w.Break();
    }
    w.TextElement("creation-id", c.tmx.creationId);
    w.Break();
    w.End();
    w.Break();
}

} // namespace

void WriteProject(const AlignProject& project, const ByteSink& sink) {
    if (const std::string problem = ProjectProblem(project); !problem.empty())
        throw ProjectError("project", problem);
    Writer w(sink);
    w.Check(xmlTextWriterStartDocument(w.Get(), "1.0", "UTF-8", nullptr));
    w.Start("quillmesh-project");
    w.Attribute("version", "1");
    w.Break();
    for (int side = 0; side < 2; ++side) WriteSource(w, project.sources[side], side);
    for (int side = 0; side < 2; ++side)
        WritePane(w, project.panes[side], project.caretRows[side], side);
    WriteRows(w, project.rows);
    for (int side = 0; side < 2; ++side) WriteDelimiters(w, project.delimiters[side], side);
    WriteCombine(w, project);
    w.End();
    w.Finish();
}

std::string ProjectBytes(const AlignProject& project) {
    std::string bytes;
    WriteProject(project, [&bytes](std::string_view piece) { bytes.append(piece); });
    return bytes;
}

void SaveProject(const std::string& path, const AlignProject& project) {
    if (const std::string problem = ProjectProblem(project); !problem.empty())
        throw ProjectError(path, problem);
    WriteFileAtomically(path, [&project](const ByteSink& sink) { WriteProject(project, sink); });
}

} // namespace qm
