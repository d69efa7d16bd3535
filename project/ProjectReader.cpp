// ProjectReader: reading a project file (.qmalign, docs/project-format.md) back into a project.
#include "project/ProjectReader.h"

#include "project/ProjectError.h"
#include "textio/FileBytes.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <climits>
#include <cstring>
#include <memory>

namespace qm {

namespace {

// A problem found in the document's content, where libxml2 saw the element.
struct ContentProblem {
    long line;
    std::string what;
};

[[noreturn]] void Problem(const xmlNode* node, std::string what) {
    throw ContentProblem{node ? xmlGetLineNo(node) : 0, std::move(what)};
}

std::string_view View(const xmlChar* s) {
    return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

bool Is(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && View(node->name) == name;
}

std::string Tag(const xmlNode* node) {
    return "<" + std::string(View(node->name)) + ">";
}

// The value of an attribute, or nothing when the element has none.
std::optional<std::string> Attribute(const xmlNode* node, const char* name) {
    for (const xmlAttr* a = node->properties; a; a = a->next) {
        if (View(a->name) != name) continue;
        std::string value;
        for (const xmlNode* c = a->children; c; c = c->next) {
            if (c->type != XML_TEXT_NODE)
                Problem(node, "the attribute " + std::string(name) + " of " + Tag(node) +
                                  " holds an entity reference");
            value += View(c->content);
        }
        return value;
    }
    return std::nullopt;
}

std::string Required(const xmlNode* node, const char* name) {
    std::optional<std::string> value = Attribute(node, name);
    if (!value) Problem(node, Tag(node) + " has no " + name + " attribute");
    return std::move(*value);
}

// Refuses every attribute of node not in known.
void OnlyAttributes(const xmlNode* node, std::initializer_list<std::string_view> known) {
    for (const xmlAttr* a = node->properties; a; a = a->next) {
        bool found = false;
        for (std::string_view k : known) found = found || View(a->name) == k;
        if (!found)
            Problem(node, Tag(node) + " has an unknown attribute " + std::string(View(a->name)));
    }
}

// A whole unsigned number of text in [0, max], or nothing.
std::optional<unsigned long long> Unsigned(std::string_view text, unsigned long long max) {
    unsigned long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value > max)
        return std::nullopt;
    return value;
}

int SideOf(const xmlNode* node) {
    const std::string side = Required(node, "side");
    if (side == "a") return 0;
    if (side == "b") return 1;
    Problem(node, Tag(node) + " names an unknown side \"" + side + "\" (a or b)");
}

bool BoolOf(const xmlNode* node, const char* name, bool fallback) {
    const std::optional<std::string> v = Attribute(node, name);
    if (!v) return fallback;
    if (*v == "true") return true;
    if (*v == "false") return false;
    Problem(node, "the " + std::string(name) + " of " + Tag(node) + " is \"" + *v +
                      "\", not true or false");
}

// Whether a node between elements is only layout: white space, a comment, a processing
// instruction.  Other text, and entity references, are refused.
bool SkippedBetween(const xmlNode* node) {
    switch (node->type) {
    case XML_COMMENT_NODE:
    case XML_PI_NODE: return true;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
        for (const char c : View(node->content))
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                Problem(node, "text stands outside the elements that hold text");
        return true;
    case XML_ELEMENT_NODE: return false;
    case XML_ENTITY_REF_NODE:
        Problem(node, "an entity reference stands where a project file never has one");
    default: Problem(node, "a node of an unknown kind stands among the elements");
    }
}

// The child elements of node, in order.
std::vector<const xmlNode*> Elements(const xmlNode* node) {
    std::vector<const xmlNode*> out;
    for (const xmlNode* c = node->children; c; c = c->next)
        if (!SkippedBetween(c)) out.push_back(c);
    return out;
}

void AppendUtf8(unsigned long cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

unsigned long Hex(const xmlNode* c, const std::string& value, unsigned long max) {
    unsigned long n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n, 16);
    if (value.empty() || ec != std::errc() || end != value.data() + value.size() || n > max)
        Problem(c, "<c> holds \"" + value + "\", not a hexadecimal number up to " +
                       (max == 0xFF ? "FF" : "10FFFF"));
    return n;
}

// The text of an element that holds text: its character data, and for each <c u="HEX"/> the
// character, for each <c b="HEX"/> the byte.
std::string TextOf(const xmlNode* node) {
    OnlyAttributes(node, {});
    std::string text;
    for (const xmlNode* c = node->children; c; c = c->next) {
        switch (c->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE: text += View(c->content); break;
        case XML_COMMENT_NODE:
        case XML_PI_NODE: break;
        case XML_ELEMENT_NODE: {
            if (!Is(c, "c") || c->children) Problem(c, Tag(c) + " stands inside " + Tag(node));
            OnlyAttributes(c, {"u", "b"});
            const std::optional<std::string> u = Attribute(c, "u"), b = Attribute(c, "b");
            if (u.has_value() == b.has_value()) Problem(c, "<c> needs either u or b");
            if (b) {
                text += static_cast<char>(Hex(c, *b, 0xFF));
            } else {
                const unsigned long cp = Hex(c, *u, 0x10FFFF);
                if (cp >= 0xD800 && cp <= 0xDFFF) Problem(c, "<c> names a surrogate: " + *u);
                AppendUtf8(cp, text);
            }
            break;
        }
        case XML_ENTITY_REF_NODE:
            Problem(c, Tag(node) + " holds an entity reference, which a project file never has");
        default: Problem(c, Tag(node) + " holds a node of an unknown kind");
        }
    }
    return text;
}

// Reads the parts of a format 1 file; each method reads one element kind.
class Version1 {
public:
    explicit Version1(AlignProject& p) : p_(p) {}

    void Read(const xmlNode* root) {
        bool source[2] = {}, pane[2] = {}, delimiters[2] = {}, rows = false, combine = false;
        auto once = [](const xmlNode* e, bool& seen) {
            if (seen) Problem(e, "a second " + Tag(e) + " of the same kind");
            seen = true;
        };
        for (const xmlNode* e : Elements(root)) {
            if (Is(e, "source")) {
                const int side = SideOf(e);
                once(e, source[side]);
                Source(e, p_.sources[side]);
            } else if (Is(e, "pane")) {
                const int side = SideOf(e);
                once(e, pane[side]);
                Pane(e, side);
            } else if (Is(e, "rows")) {
                once(e, rows);
                Rows(e);
            } else if (Is(e, "delimiters")) {
                const int side = SideOf(e);
                once(e, delimiters[side]);
                Delimiters(e, p_.delimiters[side]);
            } else if (Is(e, "combine")) {
                once(e, combine);
                Combine(e);
            } else {
                Problem(e, "an unknown element " + Tag(e));
            }
        }
        const char* const missing = !source[0]   ? "<source side=\"a\">"
                                    : !source[1] ? "<source side=\"b\">"
                                    : !pane[0]   ? "<pane side=\"a\">"
                                    : !pane[1]   ? "<pane side=\"b\">"
                                    : !rows      ? "<rows>"
                                                 : nullptr;
        if (missing) Problem(root, "the project has no " + std::string(missing));
    }

private:
    void Source(const xmlNode* e, ProjectSource& s) {
        OnlyAttributes(e, {"side", "encoding", "break"});
        if (const auto v = Attribute(e, "encoding")) {
            s.encoding = KanjiCodeNamed(*v);
            if (!s.encoding) Problem(e, "an unknown encoding \"" + *v + "\"");
        }
        if (const auto v = Attribute(e, "break")) {
            s.lineBreak = LineBreakNamed(*v);
            if (!s.lineBreak) Problem(e, "an unknown line break \"" + *v + "\"");
        }
        bool file = false, text = false;
        for (const xmlNode* c : Elements(e)) {
            if (Is(c, "file") && !file) {
                s.fileName = TextOf(c);
                file = true;
            } else if (Is(c, "text") && !text) {
                s.text = TextOf(c);
                text = true;
            } else {
                Problem(c, Tag(c) + " does not belong in <source> here");
            }
        }
        if (!text) Problem(e, "<source> has no <text>");
    }

    void Pane(const xmlNode* e, int side) {
        OnlyAttributes(e, {"side", "caret", "last-line-open"});
        LineList& lines = p_.panes[side];
        for (const xmlNode* c : Elements(e)) {
            if (!Is(c, "line")) Problem(c, Tag(c) + " stands in <pane>, which holds <line>s");
            lines.AddLine(TextOf(c));
        }
        if (BoolOf(e, "last-line-open", false)) {
            if (lines.Empty()) Problem(e, "an empty pane cannot have an open last line");
            lines.OpenLastLine();
        }
        if (const auto v = Attribute(e, "caret")) {
            const auto caret = Unsigned(*v, lines.Count());
            if (!caret)
                Problem(e, "the caret row \"" + *v + "\" is no row of the pane's " +
                               std::to_string(lines.Count()) + " lines");
            p_.caretRows[side] = static_cast<std::size_t>(*caret);
        }
    }

    void Rows(const xmlNode* e) {
        OnlyAttributes(e, {});
        for (const xmlNode* c : Elements(e)) {
            if (!Is(c, "row")) Problem(c, Tag(c) + " stands in <rows>, which holds <row>s");
            OnlyAttributes(c, {"status", "confidence"});
            if (Elements(c).size() != 0) Problem(c, "<row> holds elements");
            RowReview row;
            const std::string status = Required(c, "status");
            const std::optional<RowStatus> s = RowStatusNamed(status);
            if (!s) Problem(c, "an unknown status \"" + status + "\" (auto, confirmed or edited)");
            row.status = *s;
            if (const auto v = Attribute(c, "confidence")) {
                double value = 0;
                const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), value);
                if (v->empty() || ec != std::errc() || end != v->data() + v->size() ||
                    !(value >= 0.0 && value <= 1.0))
                    Problem(c, "the confidence \"" + *v + "\" is not a number from 0 to 1");
                row.confidence = value;
            }
            p_.rows.push_back(row);
        }
    }

    void Delimiters(const xmlNode* e, DelimiterList& boxes) {
        OnlyAttributes(e, {"side"});
        const std::vector<const xmlNode*> items = Elements(e);
        if (items.size() > boxes.size())
            Problem(e, "more than " + std::to_string(boxes.size()) + " delimiters a side");
        boxes = {};
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!Is(items[i], "delimiter")) Problem(items[i], Tag(items[i]) + " in <delimiters>");
            boxes[i] = TextOf(items[i]);
        }
    }

    void Combine(const xmlNode* e) {
        OnlyAttributes(e, {"format", "order", "trim", "delete-markers"});
        CombineOptions& c = p_.combine;
        if (const auto v = Attribute(e, "format")) {
            const std::optional<ResultFormat> f = ResultFormatNamed(*v);
            if (!f) Problem(e, "an unknown format \"" + *v + "\"");
            c.format = *f;
        }
        if (const auto v = Attribute(e, "order")) {
            if (*v != "ab" && *v != "ba") Problem(e, "an unknown order \"" + *v + "\" (ab or ba)");
            c.pairs.bToA = *v == "ba";
        }
        c.pairs.trim = BoolOf(e, "trim", c.pairs.trim);
        c.deleteMarkers = BoolOf(e, "delete-markers", c.deleteMarkers);
        bool language[2] = {};
        for (const xmlNode* k : Elements(e)) {
            if (Is(k, "separator")) {
                c.separator = TextOf(k);
            } else if (Is(k, "creation-id")) {
                c.tmx.creationId = TextOf(k);
            } else if (Is(k, "language")) {
                OnlyAttributes(k, {"side"});
                const int side = SideOf(k);
                if (language[side]) Problem(k, "a second <language> of the same side");
                language[side] = true;
                Language(k, side);
            } else {
                Problem(k, Tag(k) + " does not belong in <combine>");
            }
        }
    }

    void Language(const xmlNode* e, int side) {
        std::vector<std::string>& items = p_.languageItems[side];
        items.clear();
        for (const xmlNode* k : Elements(e)) {
            if (Is(k, "code"))
                (side == 0 ? p_.combine.tmx.langA : p_.combine.tmx.langB) = TextOf(k);
            else if (Is(k, "item"))
                items.push_back(TextOf(k));
            else
                Problem(k, Tag(k) + " does not belong in <language>");
        }
    }

    AlignProject& p_;
};

struct FreeDocument {
    void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};
struct FreeContext {
    void operator()(xmlParserCtxtPtr c) const { xmlFreeParserCtxt(c); }
};

// libxml2's own words for an error, without their final line break.
std::string ParserMessage(const xmlError* e) {
    if (!e || !e->message) return "the XML is malformed";
    std::string m = e->message;
    while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
    return m;
}

} // namespace

AlignProject ReadProject(std::string_view bytes, const std::string& fileName) {
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        throw ProjectError(fileName, "is too big for a project file");
    std::unique_ptr<xmlParserCtxt, FreeContext> context(xmlNewParserCtxt());
    if (!context) throw ProjectError(fileName, "could not be read: not enough memory");
    // No network, no DTD loaded, no entity replaced; the texts may be longer than libxml2's
    // usual limit for one text node.  Errors are taken from the context, never printed.
    const int options = XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                        XML_PARSE_NOCDATA;
    std::unique_ptr<xmlDoc, FreeDocument> doc(xmlCtxtReadMemory(
        context.get(), bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options));
    if (!doc || !context->wellFormed) {
        const xmlError* e = xmlCtxtGetLastError(context.get());
        if (bytes.find_first_not_of(" \t\r\n") == std::string_view::npos)
            throw ProjectError(fileName, "is empty, not a project file");
        throw ProjectError(fileName, "is not a well-formed project file: line " +
                                         std::to_string(e ? e->line : 0) + ", column " +
                                         std::to_string(e ? e->int2 : 0) + ": " + ParserMessage(e));
    }
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root || View(root->name) != "quillmesh-project")
        throw ProjectError(fileName, "is not a Quillmesh project file (its root element is <" +
                                         std::string(root ? View(root->name) : "") +
                                         ">, not <quillmesh-project>)");
    if (doc->intSubset || doc->extSubset)
        throw ProjectError(fileName, "has a document type declaration, which a project file "
                                     "never has");
    AlignProject project;
    try {
        OnlyAttributes(root, {"version"});
        const std::string version = Required(root, "version");
        const std::optional<unsigned long long> format = Unsigned(version, ULLONG_MAX);
        if (!format || *format == 0) Problem(root, "an unknown format version \"" + version + "\"");
        if (*format > kProjectFormat)
            throw ProjectError(fileName, "was written by a newer version of Quillmesh (format " +
                                             version + "); this one reads format " +
                                             std::to_string(kProjectFormat));
        // Each format has its reader; format 1 is the first.
        switch (*format) {
        case 1: Version1(project).Read(root); break;
        }
    } catch (const ContentProblem& p) {
        throw ProjectError(fileName, "line " + std::to_string(p.line) + ": " + p.what);
    } catch (const std::length_error&) {
        throw ProjectError(fileName, "holds more text than the program can hold");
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
