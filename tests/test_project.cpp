// Tests of the project file: every field kept through a round trip, and damaged or foreign files
// refused with a message naming the file.
#include "project/ProjectError.h"
#include "project/ProjectReader.h"
#include "project/ProjectWriter.h"

#include "TempDir.h"
#include "TestInputs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

using namespace qm;
using qm::test::ReadAll;
using qm::test::TempDir;
using namespace std::string_literals;

namespace {

// A project whose panes hold a and b, every row auto without a confidence.
AlignProject Panes(std::initializer_list<std::string_view> a,
                   std::initializer_list<std::string_view> b) {
    AlignProject p;
    for (const std::string_view line : a) p.panes[0].AddLine(line);
    for (const std::string_view line : b) p.panes[1].AddLine(line);
    p.rows.resize(p.RowCount());
    return p;
}

// Every character the writer must escape or keep as it stands, once.
const std::string kAwkward =
    "\x01\x02\x03\x04\x05\x06\x07\x08\x0b\x0c\x0e\x0f\x10\x1f"s + "\x00"s + // XML cannot hold
    "\r\r\n\n\t  lead and trail  "                                         // CR, LF, spaces
    "\xef\xbf\xbe\xef\xbf\xbf"                                             // U+FFFE U+FFFF
    "\xe2\x80\xa8\xe2\x80\xa9\xc2\x85"                                     // U+2028 U+2029 NEL
    "\xf0\x9f\x98\x80\xf0\x9d\x84\x9e"                                     // astral characters
    "<&>\"' ]]> &amp; &#13;"                                               // markup as text
    "\xff\xc3\x28\xed\xa0\x80\xf4\x90\x80\x80";                            // ill-formed UTF-8

struct RoundTrip {
    const char* name;
    std::function<AlignProject()> make;
};

class ProjectRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(ProjectRoundTrip, KeepsEveryField) {
    const AlignProject p = GetParam().make();
    const std::string bytes = ProjectBytes(p);
    const AlignProject back = ReadProject(bytes, "round.qmalign");
    EXPECT_TRUE(SameProject(p, back));
    EXPECT_EQ(back.panes[0].Lines(), p.panes[0].Lines());
    EXPECT_EQ(back.panes[1].Lines(), p.panes[1].Lines());
    EXPECT_EQ(back.sources[0].text, p.sources[0].text);
    EXPECT_EQ(ProjectBytes(back), bytes); // writing again gives the same file
    // An independent validator takes the file for what the schema describes.
    TempDir dir;
    const std::string path = dir.Write("round.qmalign", bytes);
    const std::string command = std::string(QM_XMLLINT) + " --huge --noout --relaxng " +
                                QM_PROJECT_SCHEMA + " " + path + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

INSTANTIATE_TEST_SUITE_P(
    Contents, ProjectRoundTrip,
    testing::Values(
        // Nothing at all: two empty panes, no sources, the Combine page's defaults.
        RoundTrip{"Empty", [] { return AlignProject(); }},
        // Panes of unequal length; every status; confidences at both ends and absent.
        RoundTrip{"UnequalRowsEveryStatus",
                  [] {
                      AlignProject p = Panes({"One.", "Two.", "Three."}, {"Un."});
                      p.rows = {{RowStatus::Auto, 0.0},
                                {RowStatus::Confirmed, 1.0},
                                {RowStatus::Edited, std::nullopt}};
                      p.caretRows = {3, 1};
                      return p;
                  }},
        // Every awkward character in a line, a source text, a file name and every option text.
        RoundTrip{"EveryKindOfCharacter",
                  [] {
                      AlignProject p = Panes({kAwkward, "", " "}, {"\r", kAwkward});
                      p.rows[0] = {RowStatus::Auto, 0.1 + 0.2}; // kept to the last bit
                      p.sources[0] = {"dir/\xff\xfe name.txt", KanjiCode::Sjis, LineBreak::Cr,
                                      kAwkward + "\r\n"};
                      p.sources[1] = {"", KanjiCode::Unicode, LineBreak::Lf, "\n\n"};
                      p.delimiters[0] = {kAwkward, "", "\t"};
                      p.combine.format = ResultFormat::Tmx;
                      p.combine.pairs = {true, false};
                      p.combine.deleteMarkers = true;
                      p.combine.separator = "\t\x01\r";
                      p.combine.tmx = {" EN ", kAwkward, "\x1f"};
                      p.languageItems = {std::vector<std::string>{}, {kAwkward, " "}};
                      return p;
                  }},
        // Marker lines and an open last line.
        RoundTrip{"MarkersAndOpenLastLine",
                  [] {
                      AlignProject p = Panes({"= Par(3)==============", "Text"},
                                             {"= Par(3)==============", "Texte"});
                      p.panes[1].OpenLastLine();
                      return p;
                  }},
        // A row of two megabytes, and a source text longer than libxml2's usual limit for one
        // text (10 MB).
        RoundTrip{"HugeRow",
                  [] {
                      const std::string big(1 << 20, 'x');
                      AlignProject p = Panes({big}, {big + "\x01" + big});
                      p.sources[0].text.assign(11u << 20, 'y');
                      return p;
                  }}),
    [](const testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

// The root element of a format 1 file around body.
std::string Root(const std::string& body) {
    return "<quillmesh-project version=\"1\">" + body + "</quillmesh-project>\n";
}
// A whole file: an XML declaration, then head (a document type declaration), then the root.
std::string File(const std::string& body, const std::string& head = "") {
    return "<?xml version=\"1.0\"?>\n" + head + Root(body);
}

const std::string kSources =
    "<source side=\"a\"><text/></source><source side=\"b\"><text/></source>";
// Two panes of one line each, pane A's line lineA, and one row.
std::string OneRowBody(const std::string& row, const std::string& lineA = "A") {
    return kSources + "<pane side=\"a\"><line>" + lineA +
           "</line></pane><pane side=\"b\"><line>B</line></pane><rows>" + row + "</rows>";
}
std::string OneRow(const std::string& row) { return File(OneRowBody(row)); }

struct Refusal {
    const char* name;
    std::string bytes;
    const char* says; // part of the message after the file's name
};

class ProjectRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(ProjectRefusal, NamesTheFileAndTheFault) {
    try {
        ReadProject(GetParam().bytes, "bad.qmalign");
        FAIL() << "read without complaint";
    } catch (const ProjectError& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.rfind("bad.qmalign: ", 0), 0u) << message;
        EXPECT_NE(message.find(GetParam().says), std::string::npos) << message;
        EXPECT_EQ(message.find("root:"), std::string::npos) << message; // nothing fetched
    }
}

// Entities that would expand to ten to the ninth power bytes.
const std::string kLaughs = [] {
    std::string dtd = "<!DOCTYPE quillmesh-project [<!ENTITY a \"aaaaaaaaaa\">";
    for (char e = 'b'; e <= 'i'; ++e) {
        dtd += "<!ENTITY "s + e + " \"";
        for (int k = 0; k < 10; ++k) dtd += "&"s + char(e - 1) + ";";
        dtd += "\">";
    }
    return dtd + "]>";
}();

const std::string kGood = ProjectBytes(Panes({"One.", "Two."}, {"Un.", "Deux."}));

INSTANTIATE_TEST_SUITE_P(
    Files, ProjectRefusal,
    testing::Values(
        Refusal{"Empty", "", "is empty"},
        Refusal{"NotXml", "One.\r\nTwo.\r\n", "line 1, column 1: "},
        Refusal{"TruncatedInDeclaration", kGood.substr(0, 10), "not a well-formed"},
        Refusal{"TruncatedInPane", kGood.substr(0, kGood.find("Un.") + 2), "ends inside <line>, cut short"},
        Refusal{"TruncatedBeforeEnd", kGood.substr(0, kGood.size() - 3), "not a well-formed"},
        Refusal{"Tmx", "<?xml version=\"1.0\"?><tmx version=\"1.4\"><body/></tmx>",
                "its root element is <tmx>"},
        Refusal{"NewerFormat", "<quillmesh-project version=\"2\"/>",
                "was written by a newer version of Quillmesh (format 2); this one reads format 1"},
        // A newer format may hold attributes this reader does not know: it is refused as newer.
        Refusal{"NewerFormatWithMore", "<quillmesh-project version=\"2\" created=\"x\"/>",
                "was written by a newer version of Quillmesh (format 2)"},
        Refusal{"NoVersion", "<quillmesh-project/>", "has no version attribute"},
        Refusal{"UnknownStatus", OneRow("<row status=\"maybe\"/>"), "unknown status \"maybe\""},
        Refusal{"ConfidenceAboveOne", OneRow("<row status=\"auto\" confidence=\"1.5\"/>"),
                "confidence \"1.5\" is not a number from 0 to 1"},
        Refusal{"ConfidenceNotANumber", OneRow("<row status=\"auto\" confidence=\"high\"/>"),
                "confidence \"high\""},
        Refusal{"ConfidenceNan", OneRow("<row status=\"auto\" confidence=\"nan\"/>"),
                "confidence \"nan\""},
        Refusal{"MoreStatusesThanRows", OneRow("<row status=\"auto\"/><row status=\"auto\"/>"),
                "2 row statuses for 1 row of"},
        Refusal{"NoRows", File(kSources + "<pane side=\"a\"/><pane side=\"b\"/>"),
                "has no <rows>"},
        Refusal{"NoPaneB", File(kSources + "<pane side=\"a\"/><rows/>"),
                "has no <pane side=\"b\">"},
        Refusal{"UnknownElement", File(OneRowBody("<row status=\"auto\"/>") + "<extra/>"),
                "unknown element <extra>"},
        Refusal{"EscapeOfNoByte", File("<source side=\"a\"><text><c b=\"100\"/></text></source>"),
                "not a hexadecimal byte"},
        // Billion laughs: the entities are never expanded, the document type refused.
        Refusal{"EntityExpansion",
                File(OneRowBody("<row status=\"auto\"/>", "&i;"), kLaughs),
                "document type declaration"},
        // An external entity and an external DTD: nothing is fetched or read.
        Refusal{"ExternalEntity",
                File(OneRowBody("<row status=\"auto\"/>", "&x;"),
                     "<!DOCTYPE quillmesh-project [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"),
                "document type declaration"},
        Refusal{"ExternalDtd",
                File(OneRowBody("<row status=\"auto\"/>"),
                     "<!DOCTYPE quillmesh-project SYSTEM \"http://example.invalid/qm.dtd\">"),
                "document type declaration"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// A file edited by hand: parts in another order, comments, CDATA, character references and
// escapes in lower case all read as the writer's own form would.
TEST(ProjectFile, ReadsAHandEditedFile) {
    const std::string file = "<?xml version='1.0' encoding='UTF-8'?>\n"
                             "<!-- edited -->\n"
                             "<quillmesh-project version='1'>\n"
                             "  <rows><row status='edited' confidence='2.5e-1'/></rows>\n"
                             "  <pane side='b' caret='1'><line><![CDATA[<b>&]]></line></pane>\n"
                             "  <pane side='a'><line>x&#9;<c u='1f'/><!-- note --></line></pane>\n"
                             "  <source side='b'><text/></source>\n"
                             "  <source side='a'><text>&#13;&#10;</text></source>\n"
                             "</quillmesh-project>\n";
    const AlignProject p = ReadProject(file, "edited.qmalign");
    EXPECT_EQ(p.panes[0].Lines(), std::vector<std::string>{"x\t\x1f"});
    EXPECT_EQ(p.panes[1].Lines(), std::vector<std::string>{"<b>&"});
    EXPECT_EQ(p.caretRows[1], 1u);
    EXPECT_EQ(p.rows, (std::vector<RowReview>{{RowStatus::Edited, 0.25}}));
    EXPECT_EQ(p.sources[0].text, "\r\n");
    EXPECT_EQ(p.delimiters[1], DefaultDelimitersB()); // parts left out keep their defaults
}

TEST(ProjectFile, SavesAtomicallyAndLoadsBack) {
    TempDir dir;
    const std::string path = dir.File("work.qmalign");
    AlignProject p = Panes({"One."}, {"Un."});
    p.rows[0] = {RowStatus::Confirmed, 0.5};
    SaveProject(path, p);
    EXPECT_TRUE(SameProject(LoadProject(path), p));
    // A project that breaks its invariant is refused and the file keeps what it held.
    AlignProject broken = p;
    broken.rows.clear();
    EXPECT_THROW(SaveProject(path, broken), ProjectError);
    EXPECT_EQ(ReadAll(path), ProjectBytes(p));
    EXPECT_EQ(dir.Count(), 1u);
}

// What the writer would write but the reader would refuse is a broken invariant, and is never
// written.
TEST(ProjectFile, EveryBrokenInvariantIsNamed) {
    const struct {
        const char* what;
        void (*breakIt)(AlignProject&);
        const char* says;
    } rows[] = {
        {"a status missing", [](AlignProject& p) { p.rows.pop_back(); }, "row statuses for"},
        {"a confidence above 1", [](AlignProject& p) { p.rows[0].confidence = 1.5; },
         "confidence of row 1"},
        {"a caret past the lines", [](AlignProject& p) { p.caretRows[1] = 2; },
         "caret of sentence pane B"},
        {"an encoding no text is read as",
         [](AlignProject& p) { p.sources[0].encoding = KanjiCode::Binary; }, "source A names"},
    };
    for (const auto& r : rows) {
        AlignProject p = Panes({"One."}, {"Un."});
        EXPECT_EQ(ProjectProblem(p), "") << r.what;
        r.breakIt(p);
        EXPECT_NE(ProjectProblem(p).find(r.says), std::string::npos) << r.what;
        EXPECT_THROW(ProjectBytes(p), ProjectError) << r.what;
    }
}

} // namespace
