// The TMX writer: whenever every input line is well-formed UTF-8 of characters XML allows, the
// document must be well-formed XML with one <tu> per pair whose segments hold the trimmed
// lines.  Input layout: byte 0 holds the options (bit 0 trim, bit 1 B -> A, bit 2 take the
// two language codes and the creation id from the first three lines, bit 3 put a paragraph
// marker line before every third line of side A); the rest is split into lines, which go to
// side A and side B in turn.
#include "fuzz/FuzzCheck.h"

#include "synth/PairCollection.h"
#include "synth/TmxWriter.h"
#include "textio/ParagraphMarker.h"
#include "textio/Utf8.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <string>
#include <vector>

namespace {

// Well-formed UTF-8 without the noncharacters U+FFFE and U+FFFF, which XML does not allow.
bool IsXmlText(std::string_view s) {
    return qm::IsWellFormedUtf8(s) && s.find("\xEF\xBF\xBE") == std::string_view::npos &&
           s.find("\xEF\xBF\xBF") == std::string_view::npos;
}

// What a segment holds after parsing: the text without the bytes XML cannot carry.
std::string SegmentText(std::string_view s) {
    std::string out;
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
    return out;
}

const xmlNode* NextElement(const xmlNode* n, const char* name) {
    for (; n != nullptr; n = n->next)
        if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST name) == 0) return n;
    return nullptr;
}

std::string TextOf(const xmlNode* n) {
    xmlChar* content = xmlNodeGetContent(n);
    std::string s = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return s;
}

void Report(const std::string& document) {
    qmfuzz::PrintBytes("document", document);
    std::fprintf(stderr, "%.*s\n",
                 static_cast<int>(document.size() < 4000 ? document.size() : 4000),
                 document.data());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    qm::PairOptions opt;
    opt.trim = data[0] & 1;
    opt.bToA = data[0] & 2;
    const bool custom = data[0] & 4;
    const bool markers = data[0] & 8;

    qm::LineList all;
    all.SetText(qmfuzz::AsView(data + 1, size - 1));
    bool valid = true;
    for (const auto& line : all) valid = valid && IsXmlText(line);

    qm::TmxOptions tmx;
    std::size_t first = 0;
    if (custom && all.Count() >= 3) {
        tmx.langA = all[0];
        tmx.langB = all[1];
        tmx.creationId = all[2];
        first = 3;
    }
    qm::LineList a, b;
    std::vector<std::string> sentencesA, sentencesB;
    for (std::size_t i = first; i < all.Count(); ++i) {
        if ((i - first) % 2 == 0) {
            if (markers && sentencesA.size() % 3 == 0)
                a.AddLine(qm::MarkerLine(sentencesA.size() + 1));
            a.AddLine(all[i]);
            if (!qm::IsMarkerLine(all[i])) sentencesA.emplace_back(all[i]);
        } else {
            b.AddLine(all[i]);
            if (!qm::IsMarkerLine(all[i])) sentencesB.emplace_back(all[i]);
        }
    }

    int stamps = 0;
    qm::LineList out;
    qm::WriteTmx(
        a, b, opt, tmx,
        [&stamps] {
            ++stamps;
            return std::string("20261215T120000Z");
        },
        out);
    const std::size_t pairs = std::min(sentencesA.size(), sentencesB.size());
    QM_CHECK(stamps == static_cast<int>(pairs) + 1);
    QM_CHECK(out.Count() > 0 && out[out.Count() - 1] == "</tmx>" && out.LastLineOpen());
    if (!valid) return 0;

    const std::string document = out.Text();
    xmlDocPtr doc =
        xmlReadMemory(document.data(), static_cast<int>(document.size()), "fuzz.tmx", "UTF-8",
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc == nullptr) {
        const xmlError* e = xmlGetLastError();
        std::fprintf(stderr, "libxml2: %s", e && e->message ? e->message : "(no message)\n");
        Report(document);
        QM_CHECK(doc != nullptr);
    }

    // One <tu> per pair, each with the two trimmed lines in the chosen order.
    const xmlNode* root = xmlDocGetRootElement(doc);
    QM_CHECK(root != nullptr && xmlStrcmp(root->name, BAD_CAST "tmx") == 0);
    const xmlNode* body = NextElement(root->children, "body");
    QM_CHECK(body != nullptr);
    std::size_t i = 0;
    for (const xmlNode* tu = NextElement(body->children, "tu"); tu != nullptr;
         tu = NextElement(tu->next, "tu"), ++i) {
        QM_CHECK(i < pairs);
        std::string_view x = sentencesA[i], y = sentencesB[i];
        if (opt.trim) {
            x = qm::TrimPairText(x);
            y = qm::TrimPairText(y);
        }
        if (opt.bToA) std::swap(x, y);
        const xmlNode* tuv1 = NextElement(tu->children, "tuv");
        QM_CHECK(tuv1 != nullptr);
        const xmlNode* tuv2 = NextElement(tuv1->next, "tuv");
        QM_CHECK(tuv2 != nullptr);
        const std::string seg1 = TextOf(NextElement(tuv1->children, "seg"));
        const std::string seg2 = TextOf(NextElement(tuv2->children, "seg"));
        if (seg1 != SegmentText(x) || seg2 != SegmentText(y)) {
            qmfuzz::PrintBytes("first", x);
            qmfuzz::PrintBytes("segment 1", seg1);
            qmfuzz::PrintBytes("second", y);
            qmfuzz::PrintBytes("segment 2", seg2);
            QM_CHECK(seg1 == SegmentText(x) && seg2 == SegmentText(y));
        }
    }
    QM_CHECK(i == pairs);
    xmlFreeDoc(doc);
    return 0;
}
