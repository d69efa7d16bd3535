// Tests that a saved TMX document reads back in every code: its declaration names the encoding.
#include "cli/Cli.h"
#include "synth/TmxWriter.h"
#include "textio/CodePage932.h"
#include "textio/NxFileUnit.h"
#include "textio/XmlDeclaration.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <sstream>

using namespace qm;
using qm::test::ReadAll;
using qm::test::TempDir;

namespace {

// The text of every <seg> element of a document, in UTF-8, as an XML reader decodes it.
std::vector<std::string> Segments(const std::string& bytes) {
    xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "saved.tmx",
                                  nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR |
                                               XML_PARSE_NOWARNING);
    std::vector<std::string> segs;
    if (!doc) {
        ADD_FAILURE() << "not well-formed XML: " << bytes.substr(0, 60);
        return segs;
    }
    const auto walk = [&](auto&& self, xmlNodePtr node) -> void {
        for (; node; node = node->next) {
            if (node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST "seg") == 0) {
                xmlChar* text = xmlNodeGetContent(node);
                segs.emplace_back(reinterpret_cast<const char*>(text));
                xmlFree(text);
            }
            self(self, node->children);
        }
    };
    walk(walk, xmlDocGetRootElement(doc));
    xmlFreeDoc(doc);
    return segs;
}

// Sentences without a backslash or tilde: Shift_JIS readers take those bytes for yen and
// overline, which is a matter of the reader's table, not of the declaration.
const LineList kA{"R&D <beta> costs 5 dollars.", "It is red."};
const LineList kB{"\x82\xb1\x82\xea\x82\xcd\x83\x79\x83\x93\x82\xc5\x82\xb7\x81\x42", // これはペンです。
                  "\x90\xd4\x82\xa2\x82\xc5\x82\xb7\x81\x42"};                         // 赤いです。

std::vector<std::string> ExpectedSegments() {
    std::vector<std::string> segs;
    for (std::size_t i = 0; i < kA.Count(); ++i) {
        segs.push_back(Cp932ToUtf8(kA[i]));
        segs.push_back(Cp932ToUtf8(kB[i]));
    }
    return segs;
}

TEST(XmlDeclaration, NamesTheEncodingOnlyOnTheExactLine) {
    const struct {
        const char* what;
        std::string text, named;
    } rows[] = {
        {"followed by CR LF", "<?xml version=\"1.0\" ?>\r\n<a/>",
         "<?xml version=\"1.0\" encoding=\"EUC-JP\" ?>\r\n<a/>"},
        {"followed by LF", "<?xml version=\"1.0\" ?>\nx", "<?xml version=\"1.0\" encoding=\"EUC-JP\" ?>\nx"},
        {"alone", "<?xml version=\"1.0\" ?>", "<?xml version=\"1.0\" encoding=\"EUC-JP\" ?>"},
        {"more on the line", "<?xml version=\"1.0\" ?><a/>", "<?xml version=\"1.0\" ?><a/>"},
        {"named already", "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"},
        {"not first", "\n<?xml version=\"1.0\" ?>\n", "\n<?xml version=\"1.0\" ?>\n"},
        {"plain text", "text", "text"},
    };
    for (const auto& r : rows) {
        std::string text = r.text;
        NameXmlEncoding(text, "EUC-JP");
        EXPECT_EQ(text, r.named) << r.what;
    }
}

TEST(SavedTmx, EveryCodeReadsBackAsTheSentences) {
    LineList tmx;
    WriteTmx(kA, kB, {}, {}, [] { return std::string("20240305T140709Z"); }, tmx);
    const struct {
        CodeType code;
        const char* declaration; // the first line as saved, after any byte-order mark
    } rows[] = {
        {CodeType::Sjis, "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>"},
        {CodeType::Euc, "<?xml version=\"1.0\" encoding=\"EUC-JP\" ?>"},
        {CodeType::Jis, "<?xml version=\"1.0\" encoding=\"ISO-2022-JP\" ?>"},
        {CodeType::Utf8, "\xef\xbb\xbf<?xml version=\"1.0\" ?>"},
        {CodeType::Unicode, nullptr},
    };
    for (const auto& r : rows) {
        TNxFileUnit file;
        const std::string bytes = file.Encode(r.code, tmx, ReturnLf);
        if (r.declaration)
            EXPECT_EQ(bytes.substr(0, bytes.find('\n')), r.declaration);
        else
            EXPECT_EQ(bytes.substr(0, 4), std::string("\xff\xfe<\0", 4)); // mark, then as written
        EXPECT_EQ(Segments(bytes), ExpectedSegments()) << static_cast<int>(r.code);
    }
    // The pane's text itself keeps the declaration without an encoding.
    EXPECT_EQ(tmx[0], kXmlDeclaration);
}

TEST(SavedTmx, CliDefaultCodeGivesAReadableDocument) {
    TempDir dir;
    const std::string a = dir.Write("a.txt", kA.Text());
    const std::string b = dir.Write("b.txt", kB.Text());
    for (const char* code : {"sjis", "euc", "jis"}) {
        const std::string out = dir.File(std::string("out-") + code + ".tmx");
        std::ostringstream o, e;
        ASSERT_EQ(RunCli({"combine", "--format", "tmx", "--code", code, a, b, out}, o, e), 0)
            << e.str();
        EXPECT_EQ(Segments(ReadAll(out)), ExpectedSegments()) << code;
    }
}

} // namespace
