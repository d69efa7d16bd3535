// ProjectReader: reading a project file (.qmalign, docs/project-format.md) back into a project.
#include "project/ProjectReader.h"

#include "project/ProjectError.h"
#include "textio/Concat.h"
#include "textio/FileBytes.h"
#include "textio/Utf8.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <memory>
#include <utility>

namespace qm {

namespace {

// A fault of the content, found while libxml2 reads; it stops the parse.  Most are told with
// the line they stand on; those about the whole file (Whole) are not.
struct ContentProblem {
    enum class Kind : std::uint8_t { AtLine, Whole };
    std::string what;
    Kind kind = Kind::AtLine;
};

std::string_view View(const xmlChar* s) {
    return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

[[noreturn]] void Fail(std::string what) {
    throw ContentProblem{std::move(what)};
}

// The attributes of an element as libxml2's SAX2 start handler hands them over: for each, its
// local name, prefix, namespace, and the value's first and past-the-end bytes.
class Attributes {
public:
    Attributes(int count, const xmlChar** a) : count_(count), a_(a) {}

    std::optional<std::string_view> Get(std::string_view name) const {
        for (int i = 0; i < count_; ++i)
            if (View(a_[5 * i]) == name)
                return std::string_view(reinterpret_cast<const char*>(a_[5 * i + 3]),
                                        static_cast<std::size_t>(a_[5 * i + 4] - a_[5 * i + 3]));
        return std::nullopt;
    }
    std::string_view Required(std::string_view element, std::string_view name) const {
        const std::optional<std::string_view> v = Get(name);
        if (!v) Fail(Concat({"<", element, "> has no ", name, " attribute"}));
        return *v;
    }
    // Refuses every attribute not in known, and any that has a namespace.
    void Only(std::string_view element, std::initializer_list<std::string_view> known) const {
        for (int i = 0; i < count_; ++i) {
            const std::string_view name = View(a_[5 * i]);
            if (a_[5 * i + 2] || std::find(known.begin(), known.end(), name) == known.end())
                Fail(Concat({"<", element, "> has an unknown attribute ", name}));
        }
    }

private:
    int count_;
    const xmlChar** a_;
};

std::string Quoted(std::string_view s) {
    return Concat({"\"", s, "\""});
}

// A whole unsigned number in [0, max], or nothing.
template <class T> std::optional<T> Number(std::string_view text, T max, int base = 10) {
    T value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value > max)
        return std::nullopt;
    return value;
}

int SideOf(std::string_view element, const Attributes& a) {
    const std::string_view side = a.Required(element, "side");
    if (side == "a") return 0;
    if (side == "b") return 1;
    Fail(Concat({"<", element, "> names an unknown side ", Quoted(side), " (a or b)"}));
}

bool BoolOf(std::string_view element, const Attributes& a, std::string_view name, bool fallback) {
    const std::optional<std::string_view> v = a.Get(name);
    if (!v) return fallback;
    if (*v == "true") return true;
    if (*v == "false") return false;
    Fail(Concat({"the ", name, " of <", element, "> is ", Quoted(*v), ", not true or false"}));
}

// The elements of format 1, by where they stand.
enum class Element : std::uint8_t {
    Root,
    Source,
    Pane,
    Rows,
    Delimiters,
    Combine,
    Language,
    Row,
    Escape,   // <c>
    TextPart, // an element that holds text: file, text, line, delimiter, separator ...
};

// Reads format 1 from libxml2's SAX2 events into a project.  Each start handler checks where
// an element stands and what it holds; the text of an element that holds text gathers in
// text_ and goes to its place at the element's end.
class Version1 {
public:
    explicit Version1(AlignProject& p) : p_(p) {}

    void Start(std::string_view name, const Attributes& a) {
        const Element parent = stack_.empty() ? Element::Root : stack_.back().kind;
        if (stack_.empty()) {
            Push(Element::Root, name); // the root was checked before
            return;
        }
        if (parent == Element::TextPart) {
            if (name != "c") Fail(Concat({"<", name, "> stands inside a text"}));
            a.Only(name, {"u", "b"});
            const auto u = a.Get("u"), b = a.Get("b");
            if (u.has_value() == b.has_value()) Fail("<c> needs either u or b");
            if (b) {
                const auto byte = Number<unsigned>(*b, 0xFF, 16);
                if (!byte)
                    Fail(Concat({"<c> holds ", Quoted(*b), ", not a hexadecimal byte up to FF"}));
                text_ += static_cast<char>(*byte);
            } else {
                const auto cp = Number<unsigned long>(*u, 0x10FFFF, 16);
                if (!cp || (*cp >= 0xD800 && *cp <= 0xDFFF))
                    Fail(Concat(
                        {"<c> holds ", Quoted(*u), ", not a character's hexadecimal number"}));
                AppendUtf8(static_cast<char32_t>(*cp), text_);
            }
            Push(Element::Escape, name);
            return;
        }
        switch (parent) {
        case Element::Root: return StartPart(name, a);
        case Element::Source:
            if (name == "file" || name == "text") return StartText(name, a);
            break;
        case Element::Pane:
            if (name == "line") return StartText(name, a);
            break;
        case Element::Rows:
            if (name == "row") return StartRow(a);
            break;
        case Element::Delimiters:
            if (name == "delimiter") {
                if (++delimiterCount_ > DelimiterList().size())
                    Fail(Concat({"more than ", std::to_string(DelimiterList().size()),
                                 " delimiters a side"}));
                return StartText(name, a);
            }
            break;
        case Element::Combine:
            if (name == "separator" || name == "creation-id") return StartText(name, a);
            if (name == "language") {
                a.Only(name, {"side"});
                side_ = SideOf(name, a);
                if (std::exchange(language_[side_], true)) Fail("a second <language> of a side");
                p_.languageItems[side_].clear();
                return Push(Element::Language, name);
            }
            break;
        case Element::Language:
            if (name == "code" || name == "item") return StartText(name, a);
            break;
        default: break;
        }
        Fail(Concat({"<", name, "> does not belong in <", stack_.back().name, ">"}));
    }

    void End() {
        const Level level = std::move(stack_.back());
        stack_.pop_back();
        if (level.kind == Element::Pane) EndPane();
        if (level.kind != Element::TextPart) return;
        const std::string& name = level.name;
        const Element parent = stack_.back().kind;
        if (parent == Element::Source)
            (name == "file" ? p_.sources[side_].fileName : p_.sources[side_].text) =
                std::move(text_);
        else if (parent == Element::Pane)
            p_.panes[side_].AddLine(text_);
        else if (parent == Element::Delimiters)
            p_.delimiters[side_][delimiterCount_ - 1] = std::move(text_);
        else if (name == "separator")
            p_.combine.separator = std::move(text_);
        else if (name == "creation-id")
            p_.combine.tmx.creationId = std::move(text_);
        else if (name == "code")
            (side_ == 0 ? p_.combine.tmx.langA : p_.combine.tmx.langB) = std::move(text_);
        else
            p_.languageItems[side_].push_back(std::move(text_));
        text_.clear();
    }

    void Characters(std::string_view chars) {
        if (!stack_.empty() && stack_.back().kind == Element::TextPart) {
            text_.append(chars);
            return;
        }
        if (chars.find_first_not_of(" \t\r\n") != std::string_view::npos)
            Fail("text stands outside the elements that hold text");
    }

    // How many elements are open, and the name of the innermost.
    std::size_t Depth() const noexcept { return stack_.size(); }
    std::string Innermost() const { return stack_.empty() ? "" : stack_.back().name; }

    // Checks, once the document ended, that every required part was there.
    void Finish() const {
        const char* const missing = !source_[0]   ? "<source side=\"a\">"
                                    : !source_[1] ? "<source side=\"b\">"
                                    : !pane_[0]   ? "<pane side=\"a\">"
                                    : !pane_[1]   ? "<pane side=\"b\">"
                                    : !rows_      ? "<rows>"
                                                  : nullptr;
        if (missing) Fail(Concat({"the project has no ", missing}));
        for (int side = 0; side < 2; ++side)
            if (!text_seen_[side])
                Fail(Concat({"<source side=\"", side ? "b" : "a", "\"> has no <text>"}));
    }

private:
    struct Level {
        Element kind;
        std::string name;
    };

    void Push(Element kind, std::string_view name) { stack_.push_back({kind, std::string(name)}); }

    void StartText(std::string_view name, const Attributes& a) {
        a.Only(name, {});
        if (stack_.back().kind == Element::Source) {
            bool& seen = name == "file" ? file_seen_[side_] : text_seen_[side_];
            if (std::exchange(seen, true)) Fail(Concat({"a second <", name, "> in <source>"}));
        }
        text_.clear();
        Push(Element::TextPart, name);
    }

    void StartPart(std::string_view name, const Attributes& a) {
        if (name == "source") {
            a.Only(name, {"side", "encoding", "break"});
            side_ = SideOf(name, a);
            Once(source_[side_], name);
            ProjectSource& s = p_.sources[side_];
            if (const auto v = a.Get("encoding")) {
                s.encoding = KanjiCodeNamed(*v);
                if (!s.encoding) Fail(Concat({"an unknown encoding ", Quoted(*v)}));
            }
            if (const auto v = a.Get("break")) {
                s.lineBreak = LineBreakNamed(*v);
                if (!s.lineBreak) Fail(Concat({"an unknown line break ", Quoted(*v)}));
            }
            return Push(Element::Source, name);
        }
        if (name == "pane") {
            a.Only(name, {"side", "caret", "last-line-open"});
            side_ = SideOf(name, a);
            Once(pane_[side_], name);
            open_ = BoolOf(name, a, "last-line-open", false);
            caret_ = a.Get("caret").value_or("0");
            return Push(Element::Pane, name);
        }
        if (name == "rows") {
            a.Only(name, {});
            Once(rows_, name);
            return Push(Element::Rows, name);
        }
        if (name == "delimiters") {
            a.Only(name, {"side"});
            side_ = SideOf(name, a);
            Once(delimiters_[side_], name);
            p_.delimiters[side_] = {};
            delimiterCount_ = 0;
            return Push(Element::Delimiters, name);
        }
        if (name == "combine") {
            a.Only(name, {"format", "order", "trim", "delete-markers"});
            Once(combine_, name);
            CombineOptions& c = p_.combine;
            if (const auto v = a.Get("format")) {
                const std::optional<ResultFormat> f = ResultFormatNamed(*v);
                if (!f) Fail(Concat({"an unknown format ", Quoted(*v)}));
                c.format = *f;
            }
            if (const auto v = a.Get("order")) {
                if (*v != "ab" && *v != "ba")
                    Fail(Concat({"an unknown order ", Quoted(*v), " (ab or ba)"}));
                c.pairs.bToA = *v == "ba";
            }
            c.pairs.trim = BoolOf(name, a, "trim", c.pairs.trim);
            c.deleteMarkers = BoolOf(name, a, "delete-markers", c.deleteMarkers);
            return Push(Element::Combine, name);
        }
        Fail(Concat({"an unknown element <", name, ">"}));
    }

    void StartRow(const Attributes& a) {
        a.Only("row", {"status", "confidence"});
        RowReview row;
        const std::string_view status = a.Required("row", "status");
        const std::optional<RowStatus> s = RowStatusNamed(status);
        if (!s)
            Fail(Concat({"an unknown status ", Quoted(status), " (auto, confirmed or edited)"}));
        row.status = *s;
        if (const auto v = a.Get("confidence")) {
            double value = 0;
            const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), value);
            if (v->empty() || ec != std::errc() || end != v->data() + v->size() ||
                !(value >= 0.0 && value <= 1.0))
                Fail(Concat({"the confidence ", Quoted(*v), " is not a number from 0 to 1"}));
            row.confidence = value;
        }
        p_.rows.push_back(row);
        Push(Element::Row, "row");
        // A row holds nothing: any element inside fails as not belonging in <row>.
    }

    void EndPane() {
        LineList& lines = p_.panes[side_];
        if (open_) {
            if (lines.Empty()) Fail("an empty pane cannot have an open last line");
            lines.OpenLastLine();
        }
        const auto caret = Number<std::size_t>(caret_, lines.Count());
        if (!caret)
            Fail(Concat({"the caret row ", Quoted(caret_), " is no row of the pane's ",
                         std::to_string(lines.Count()), " lines"}));
        p_.caretRows[side_] = *caret;
    }

    void Once(bool& seen, std::string_view name) {
        if (std::exchange(seen, true)) Fail(Concat({"a second <", name, "> of its kind"}));
    }

    AlignProject& p_;
    std::vector<Level> stack_;
    std::string text_;
    int side_ = 0;
    std::size_t delimiterCount_ = 0;
    bool open_ = false;
    std::string caret_;
    bool source_[2] = {}, pane_[2] = {}, delimiters_[2] = {}, language_[2] = {};
    bool file_seen_[2] = {}, text_seen_[2] = {};
    bool rows_ = false, combine_ = false;
};

// What one reading found: the project as far as it got, and the first fault.
struct Reading {
    explicit Reading(AlignProject& p) : v1(p) {}
    xmlParserCtxtPtr context = nullptr;
    Version1 v1;
    bool rootSeen = false;
    std::optional<std::string> problem;     // a fault of the content
    std::optional<std::string> newer;       // the version of a newer format
    std::optional<std::string> parserError; // libxml2's first error, with line and column
    bool cutShort = false;                  // the bytes ended inside the document
};

Reading& ReadingOf(void* context) {
    return *static_cast<Reading*>(context);
}

long LineOf(const Reading& r) {
    return r.context && r.context->input ? r.context->input->line : 0;
}

// Runs a handler's work; a fault it finds is kept and the parse stopped, as no exception may
// cross libxml2's C frames.
template <class F> void Guarded(void* context, F&& work) {
    Reading& r = ReadingOf(context);
    if (r.problem || r.newer) return;
    try {
        work(r);
    } catch (const ContentProblem& p) {
        r.problem = p.kind == ContentProblem::Kind::AtLine
                        ? "line " + std::to_string(LineOf(r)) + ": " + p.what
                        : p.what;
        xmlStopParser(r.context);
    } catch (const std::length_error&) {
        r.problem = "holds more text than the program can hold";
        xmlStopParser(r.context);
    } catch (const std::bad_alloc&) {
        r.problem = "could not be read: not enough memory";
        xmlStopParser(r.context);
    }
}

void OnStart(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
             int, const xmlChar**, int attributeCount, int, const xmlChar** attributes) {
    Guarded(context, [&](Reading& r) {
        const std::string_view name = View(localName);
        const Attributes a(attributeCount, attributes);
        const bool root = !r.rootSeen;
        if (root) {
            // The root's name and format come first: a newer file may hold what this reader
            // does not know, and is refused as newer, not for what it holds.
            r.rootSeen = true;
            if (name != "quillmesh-project")
                throw ContentProblem{
                    Concat({"is not a Quillmesh project file (its root element is <", name,
                            ">, not <quillmesh-project>)"}),
                    ContentProblem::Kind::Whole};
            const std::string_view version = a.Required(name, "version");
            const auto format = Number<unsigned long long>(version, ULLONG_MAX);
            if (!format || *format == 0)
                Fail(Concat({"an unknown format version ", Quoted(version)}));
            if (*format > kProjectFormat) {
                r.newer = std::string(version);
                xmlStopParser(r.context);
                return;
            }
            // Format 1 is the only one yet; a later format adds its reader here, so that older
            // files stay readable.
        }
        if (prefix || uri) Fail(Concat({"<", name, "> has a namespace; a project has none"}));
        if (root) a.Only(name, {"version"});
        r.v1.Start(name, a);
    });
}

void OnEnd(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    Guarded(context, [](Reading& r) { r.v1.End(); });
}

void OnCharacters(void* context, const xmlChar* chars, int length) {
    Guarded(context, [&](Reading& r) {
        r.v1.Characters({reinterpret_cast<const char*>(chars), static_cast<std::size_t>(length)});
    });
}

void OnDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    Guarded(context, [](Reading&) {
        throw ContentProblem{"has a document type declaration, which a project file never has",
                             ContentProblem::Kind::Whole};
    });
}

// A guard: a document type declaration is refused as it starts, so no entity can be declared,
// and an undeclared one is an error of the parser before it gets here.
void OnEntityReference(void* context, const xmlChar* name) {
    Guarded(context, [&](Reading&) {
        Fail(Concat({"an entity reference &", View(name), ";, which a project file never has"}));
    });
}

void OnError(void* context, xmlErrorPtr e) {
    Reading& r = ReadingOf(context);
    if (r.parserError || !e || e->level < XML_ERR_ERROR) return;
    std::string m = e->message ? e->message : "the XML is malformed";
    while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
    // At the end of the bytes with elements still open, libxml2 says "Extra content": the file
    // was cut short.
    r.cutShort = e->code == XML_ERR_DOCUMENT_END && r.v1.Depth() > 0;
    r.parserError =
        "line " + std::to_string(e->line) + ", column " + std::to_string(e->int2) + ": " + m;
}

struct FreeContext {
    void operator()(xmlParserCtxtPtr c) const {
        xmlFreeDoc(c->myDoc);
        c->myDoc = nullptr;
        xmlFreeParserCtxt(c);
    }
};

} // namespace

AlignProject ReadProject(std::string_view bytes, const std::string& fileName) {
    if (bytes.find_first_not_of(" \t\r\n") == std::string_view::npos)
        throw ProjectError(fileName, "is empty, not a project file");
    // libxml2 sets up its globals once, before any thread uses it.
    static const bool initialised = (xmlInitParser(), true);
    (void)initialised;
    xmlSAXHandler sax{};
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = OnStart;
    sax.endElementNs = OnEnd;
    sax.characters = OnCharacters;
    sax.cdataBlock = OnCharacters;
    sax.ignorableWhitespace = OnCharacters; // white space is text wherever it stands
    sax.internalSubset = OnDocumentType;
    sax.externalSubset = OnDocumentType;
    sax.reference = OnEntityReference;
    sax.serror = OnError;
    AlignProject project;
    Reading reading(project);
    std::unique_ptr<xmlParserCtxt, FreeContext> context(
        xmlCreatePushParserCtxt(&sax, &reading, nullptr, 0, nullptr));
    if (!context) throw ProjectError(fileName, "could not be read: not enough memory");
    reading.context = context.get();
    // No network, no DTD loaded, no entity replaced; the texts may be longer than libxml2's
    // usual limits for one text.  Errors go to OnError, never to standard error.
    xmlCtxtUseOptions(context.get(),
                      XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // Handed over in pieces, as libxml2 takes an int for a size.
    constexpr std::size_t kPiece = 1 << 24;
    for (std::size_t at = 0;
         at < bytes.size() && !reading.problem && !reading.newer && !reading.parserError;) {
        const std::size_t size = std::min(kPiece, bytes.size() - at);
        const bool last = at + size == bytes.size();
        xmlParseChunk(context.get(), bytes.data() + at, static_cast<int>(size), last ? 1 : 0);
        at += size;
    }
    if (reading.newer)
        throw ProjectError(fileName, "was written by a newer version of Quillmesh (format " +
                                         *reading.newer + "); this one reads format " +
                                         std::to_string(kProjectFormat));
    if (reading.problem) throw ProjectError(fileName, *reading.problem);
    if (reading.cutShort)
        throw ProjectError(fileName, "is not a well-formed project file: it ends inside <" +
                                         reading.v1.Innermost() + ">, cut short");
    if (reading.parserError || !context->wellFormed)
        throw ProjectError(fileName, "is not a well-formed project file: " +
                                         reading.parserError.value_or("the XML is malformed"));
    try {
        reading.v1.Finish();
    } catch (const ContentProblem& p) {
        throw ProjectError(fileName, p.what);
    }
    if (const std::string problem = ProjectProblem(project); !problem.empty())
        throw ProjectError(fileName, problem);
    return project;
}

AlignProject LoadProject(const std::string& path) {
    const std::string bytes = ReadFileBytes(path);
    return ReadProject(bytes, path);
}

} // namespace qm
