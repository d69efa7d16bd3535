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
    // The encoding argument is null, so the parser must find the encoding itself from the
    // byte-order mark or the declaration. The flags forbid network access and silence the parser's
    // own messages.
    xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "saved.tmx",
                                  nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR |
                                               XML_PARSE_NOWARNING);
    std::vector<std::string> segs;
    // The failure is not fatal: the caller gets an empty list, its comparison fails as well, and
    // its loop goes on to the next code.
    if (!doc) {
        ADD_FAILURE() << "not well-formed XML: " << bytes.substr(0, 60);
        return segs;
    }
    // A lambda has no name for itself, so it is passed in as self, and the stated void return lets
    // the body call it. The loop takes siblings and the recursion takes children, which yields the
    // segments in document order.
    const auto walk = [&](auto&& self, xmlNodePtr node) -> void {
        for (; node; node = node->next) {
            if (node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST "seg") == 0) {
                // The content comes back as a newly allocated UTF-8 string with entities resolved,
                // so "R&amp;D" reads as "R&D". It is the caller's to free, after emplace_back has
                // copied it.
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
// Given as code page 932 bytes and converted, so the lines themselves hold UTF-8. Line i is the
// partner of kA[i].
const LineList kB{Cp932ToUtf8("\x82\xb1\x82\xea\x82\xcd\x83\x79\x83\x93\x82\xc5\x82\xb7\x81\x42"), // これはペンです。
                  Cp932ToUtf8("\x90\xd4\x82\xa2\x82\xc5\x82\xb7\x81\x42")}; // 赤いです。

// Interleaves the two lists as A0, B0, A1, B1, the order in which the units hold their segments.
// The loop counts by kA, so kB needs at least as many lines.
std::vector<std::string> ExpectedSegments() {
    std::vector<std::string> segs;
    for (std::size_t i = 0; i < kA.Count(); ++i) {
        segs.emplace_back(kA[i]);
        segs.emplace_back(kB[i]);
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
        // NameXmlEncoding edits its argument in place and the rows are const, so it works on a
        // copy. Rows whose text equals named check that nothing is changed.
        std::string text = r.text;
        NameXmlEncoding(text, "EUC-JP");
        EXPECT_EQ(text, r.named) << r.what;
    }
}

TEST(SavedTmx, EveryCodeReadsBackAsTheSentences) {
    LineList tmx;
    // The lambda returns a fixed time stamp, so the document does not depend on when the test
    // runs.
    WriteTmx(kA, kB, {}, {}, [] { return std::string("20240305T140709Z"); }, tmx);
    const struct {
        CodeType code;
        const char* declaration; // the first line as saved, after any byte-order mark
    } rows[] = {
        {CodeType::Sjis, "<?xml version=\"1.0\" encoding=\"Windows-31J\" ?>"},
        {CodeType::Euc, "<?xml version=\"1.0\" encoding=\"EUC-JP\" ?>"},
        {CodeType::Jis, "<?xml version=\"1.0\" encoding=\"ISO-2022-JP\" ?>"},
        {CodeType::Utf8, "\xef\xbb\xbf<?xml version=\"1.0\" ?>"},
        {CodeType::Unicode, nullptr},
    };
    for (const auto& r : rows) {
        TNxFileUnit file;
        const std::string bytes = file.Encode(r.code, tmx, ReturnLf);
        // In UTF-16 each ASCII character is followed by a zero byte, which a C string cannot hold,
        // so that row has a null declaration and is checked by its first four bytes. The explicit
        // length 4 keeps the final zero byte in the expected string.
        if (r.declaration)
            EXPECT_EQ(bytes.substr(0, bytes.find('\n')), r.declaration);
        else
            EXPECT_EQ(bytes.substr(0, 4), std::string("\xff\xfe<\0", 4)); // mark, then as written
        EXPECT_EQ(Segments(bytes), ExpectedSegments()) << static_cast<int>(r.code);
    }
    // The pane's text itself keeps the declaration without an encoding.
    EXPECT_EQ(tmx[0], kXmlDeclaration);
}

// Takes the whole path through the command line: two UTF-8 text files in, a TMX file out with the
// code given by --code, and the saved bytes parsed again.
TEST(SavedTmx, CliDefaultCodeGivesAReadableDocument) {
    TempDir dir;
    const std::string a = dir.Write("a.txt", kA.Text());
    const std::string b = dir.Write("b.txt", kB.Text());
    for (const char* code : {"sjis", "euc", "jis"}) {
        // Each code gets its own output name, so a file left by an earlier round cannot be read in
        // place of this one.
        const std::string out = dir.File(std::string("out-") + code + ".tmx");
        std::ostringstream o, e;
        ASSERT_EQ(RunCli({"combine", "--format", "tmx", "--code", code, a, b, out}, o, e), 0)
            << e.str();
        EXPECT_EQ(Segments(ReadAll(out)), ExpectedSegments()) << code;
    }
}

// 髙橋さん① and ∑: characters of code page 932 that JIS X 0208 lacks.
const LineList kExtA{"Takahashi 1", "Sum"};
const LineList kExtB{Cp932ToUtf8("\xfb\xfc\x8b\xb4\x82\xb3\x82\xf1\x87\x40"), Cp932ToUtf8("\x87\x94")};

TEST(SavedTmx, CharactersOutsideJisX0208ReadBackInEveryCode) {
    LineList tmx;
    WriteTmx(kExtA, kExtB, {}, {}, [] { return std::string("20240305T140709Z"); }, tmx);
    const std::string exact = "\xe9\xab\x99\xe6\xa9\x8b\xe3\x81\x95\xe3\x82\x93\xe2\x91\xa0";
    // The literal is split before 1 because a hex escape takes every hex digit that follows:
    // "\x931" would be read as one escape too large for a char.
    const std::string standIn = "\xe9\xab\x98\xe6\xa9\x8b\xe3\x81\x95\xe3\x82\x93" "1"; // 高橋さん1
    const struct {
        CodeType code;
        std::string first, sum; // the two segments of B, as an XML reader decodes them
        std::size_t lost;
    } rows[] = {
        {CodeType::Sjis, exact, "\xe2\x88\x91", 0}, // Windows-31J holds them all
        {CodeType::Euc, standIn, "?", 1},
        {CodeType::Jis, standIn, "?", 1},
        {CodeType::Utf8, exact, "\xe2\x88\x91", 0},
        {CodeType::Unicode, exact, "\xe2\x88\x91", 0},
    };
    for (const auto& r : rows) {
        // A new unit for each row, so UnmappableWritten tells of this Encode alone.
        TNxFileUnit file;
        const std::string bytes = file.Encode(r.code, tmx, ReturnLf);
        EXPECT_EQ(Segments(bytes), (std::vector<std::string>{"Takahashi 1", r.first, "Sum", r.sum}))
            << static_cast<int>(r.code);
        EXPECT_EQ(file.UnmappableWritten, r.lost) << static_cast<int>(r.code);
    }
}

// The text is escaped before it is encoded: the best fit of a character that Shift_JIS, EUC-JP
// and JIS lack is never a character the markup needed escaped (﹠ ﹤ ﹥ as ＆ ＜ ＞, not & < >).
TEST(SavedTmx, BestFitsNeverBreakTheMarkup) {
    LineList tmx;
    // The plain "&<>" in the second list has to be escaped by WriteTmx to be read back, so both
    // the escaping and the best fits are tested in one unit.
    WriteTmx(LineList{"\xef\xb9\xa0\xef\xb9\xa4x\xef\xb9\xa5"}, LineList{"&<>"}, {}, {},
             [] { return std::string("20240305T140709Z"); }, tmx);
    for (const CodeType code : {CodeType::Sjis, CodeType::Euc, CodeType::Jis}) {
        const std::string bytes = TNxFileUnit().Encode(code, tmx, ReturnLf);
        // The small forms come back as full-width ones. Had they become ASCII after the escaping,
        // the parser would meet bare markup and Segments would not return these strings.
        EXPECT_EQ(Segments(bytes),
                  (std::vector<std::string>{"\xef\xbc\x86\xef\xbc\x9cx\xef\xbc\x9e", "&<>"}))
            << EncodingName(code);
    }
}

// The command line says how many characters became "?" and how many control characters were
// left out.
TEST(SavedTmx, CliReportsWhatTheDocumentCouldNotHold) {
    TempDir dir;
    // The second line holds two control characters, 0x01 and 0x02, which make up the "2 control
    // characters" expected below.
    const std::string a = dir.Write("a.txt", "Takahashi\r\nSum \x01of\x02 all\r\n");
    const std::string b = dir.Write("b.txt", "\xef\xbb\xbf\xe9\xab\x99\xe6\xa9\x8b\xe3\x81\x95"
                                             "\xe3\x82\x93\r\n\xe2\x88\x91\r\n"); // 髙橋さん, ∑
    const struct {
        const char* code;
        const char* said; // on standard error
    } rows[] = {
        {"euc", "1 character had no EUC-JP form and became \"?\""},
        {"jis", "1 character had no ISO-2022-JP form and became \"?\""},
        {"sjis", nullptr},
    };
    for (const auto& r : rows) {
        const std::string out = dir.File(std::string("out-") + r.code + ".tmx");
        std::ostringstream o, e;
        ASSERT_EQ(RunCli({"combine", "--format", "tmx", "--code", r.code, a, b, out}, o, e), 0)
            << e.str();
        // Two lines from each of two files give four segments: the line with control characters
        // loses those characters but is not dropped.
        EXPECT_EQ(Segments(ReadAll(out)).size(), 4u) << r.code;
        EXPECT_NE(e.str().find(out + ": 2 control characters cannot stand in TMX and were left out"),
                  std::string::npos)
            << e.str();
        // The null test stands first so that a null said is never appended to a string. For sjis
        // both sides are false and no message is looked up.
        EXPECT_EQ(r.said != nullptr && e.str().find(out + ": " + r.said) != std::string::npos,
                  r.said != nullptr)
            << r.code << ": " << e.str();
    }
}

TEST(SavedTmx, ControlCharactersLeftOutAreCountedOnce) {
    std::size_t leftOut = 0;
    TmxOptions options;
    // The total of 4 is one for this id, one in "a\x01z" and two in "b\x1f\x02z". The tab in "\td"
    // adds nothing, since XML allows it.
    options.creationId = "Q\x01M"; // repeated in every unit, counted once
    // WriteTmx reports through this pointer, so leftOut must outlive the call.
    options.leftOut = &leftOut;
    LineList tmx;
    WriteTmx(LineList{"a\x01z", "b\x1f\x02z"}, LineList{"c", "\td"}, {}, options,
             [] { return std::string("20240305T140709Z"); }, tmx);
    EXPECT_EQ(leftOut, 4u);
    EXPECT_EQ(tmx.Text().find('\x01'), std::string::npos);
}

TEST(SavedTmx, CliCodeTakesTheUsualSpellingsInAnyCase) {
    TempDir dir;
    const std::string a = dir.Write("a.txt", kA.Text());
    const std::string b = dir.Write("b.txt", kB.Text());
    const struct {
        const char* spelling;
        const char* start; // what the document begins with
    } rows[] = {
        {"unicode", "\xff\xfe<"}, {"utf16", "\xff\xfe<"},   {"UTF-16", "\xff\xfe<"},
        {"utf16le", "\xff\xfe<"}, {"UTF-16LE", "\xff\xfe<"}, {"utf8", "\xef\xbb\xbf<"},
        {"utf-8", "\xef\xbb\xbf<"}, {"UTF-8", "\xef\xbb\xbf<"},
        {"sjis", "<?xml version=\"1.0\" encoding=\"Windows-31J\""},
        {"Shift_JIS", "<?xml version=\"1.0\" encoding=\"Windows-31J\""},
        {"shift-jis", "<?xml version=\"1.0\" encoding=\"Windows-31J\""},
        {"cp932", "<?xml version=\"1.0\" encoding=\"Windows-31J\""},
        {"Windows-31J", "<?xml version=\"1.0\" encoding=\"Windows-31J\""},
        {"jis", "<?xml version=\"1.0\" encoding=\"ISO-2022-JP\""},
        {"ISO-2022-JP", "<?xml version=\"1.0\" encoding=\"ISO-2022-JP\""},
        {"euc", "<?xml version=\"1.0\" encoding=\"EUC-JP\""},
        {"EUC-JP", "<?xml version=\"1.0\" encoding=\"EUC-JP\""},
        {"eucjp", "<?xml version=\"1.0\" encoding=\"EUC-JP\""},
    };
    for (const auto& r : rows) {
        std::ostringstream o, e;
        // With "-" as the output name the document goes to the stream o, so it is checked without
        // a file.
        ASSERT_EQ(RunCli({"combine", "--format", "tmx", "--code", r.spelling, a, b, "-"}, o, e), 0)
            << r.spelling << ": " << e.str();
        // Only as many bytes as start holds are compared. For UTF-16 that is the mark and "<", as
        // the zero byte after it would end the C string.
        EXPECT_EQ(o.str().substr(0, std::string_view(r.start).size()), r.start) << r.spelling;
        EXPECT_EQ(Segments(o.str()), ExpectedSegments()) << r.spelling;
    }
    // A code outside the accepted spellings ends in the usage result, here by way of the convert
    // command.
    std::ostringstream o, e;
    EXPECT_EQ(RunCli({"convert", "--code", "utf-7", a, "-"}, o, e), CliUsage);
}

} // namespace
