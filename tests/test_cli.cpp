// Tests of quillmesh-cli: the worked examples byte for byte, exit statuses, usage.
#include "cli/Cli.h"
#include "project/ProjectReader.h"
#include "project/ProjectWriter.h"
#include "textio/ParagraphMarker.h"

#include "TempDir.h"
#include "TestInputs.h"

#include "tests/DictdNumber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <streambuf>
#include <sys/stat.h>
#include <unistd.h>

using namespace qm;
using qm::test::ReadAll;
using qm::test::TempDir;
using namespace std::string_literals;

namespace {

// Keeps the two streams apart, so that a test can tell result bytes on standard output from
// messages on standard error and compare each one exactly.
struct CliRun {
    int status;
    std::string out, err;
};

// Calls RunCli inside the test process with string streams in place of the real ones, so a run
// whose output file is "-" leaves its bytes in out. Tests that need installed dictionaries pass
// places; the others run with a default-constructed DictionaryPlaces.
CliRun Cli(std::vector<std::string> args, const DictionaryPlaces& places = {}) {
    std::ostringstream out, err;
    const int status = RunCli(args, out, err, places);
    return {status, out.str(), err.str()};
}

// Runs command with options on a file holding source, writing the result to standard output.
CliRun CliOnFile(const TempDir& dir, const std::string& command,
                 const std::vector<std::string>& options, const std::string& source) {
    // The arguments come out as command, options, input path, "-". The input has the same name in
    // every call, so a loop over rows that shares one TempDir replaces the source each time, and
    // the test must not expect an earlier one to remain.
    std::vector<std::string> args = {command};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(dir.Write("in.txt", source));
    args.push_back("-");
    return Cli(args);
}

// Shift_JIS byte literals of the examples.
const std::string kPen = "\x82\xb1\x82\xea\x82\xcd\x83\x79\x83\x93\x82\xc5\x82\xb7\x81\x42"; // これはペンです。
const std::string kRed = "\x90\xd4\x82\xa2\x82\xc5\x82\xb7\x81\x42"; // 赤いです。
const std::string kHare = "\x8d\xa1\x93\xfa\x82\xcd\x90\xb0\x82\xea\x81\x42"; // 今日は晴れ。
const std::string kAsu = "\x96\xbe\x93\xfa\x81\x42";                         // 明日。

TEST(Cli, DivideReproducesTheDividerExamples) {
    TempDir dir;
    // A delimiter stays with the sentence it ends, space included: "Two. Three" gives "Two. " and
    // "Three". A source line break becomes a marker line, as Par(1) between "One." and "Two. ".
    // The file ends with CRLF unless --return says otherwise.
    const struct {
        std::vector<std::string> options;
        // Two results look odd but are meant. With "." alone as the delimiter, "a.bc" is cut after
        // the character that follows the stop, giving "a.b" and "c". On side B a text that ends in
        // its delimiter is also cut after that last one, so an empty piece follows and is written
        // as an empty line: hence the doubled break at the end of the Japanese rows.
        std::string source, expected;
    } rows[] = {
        {{"--no-markers"}, "Is it? Yes. Go! Now", "Is it? \r\nYes. \r\nGo! \r\nNow\r\n"},
        {{}, "One.\r\nTwo. Three", "One.\r\n= Par(1)==============\r\nTwo. \r\nThree\r\n"},
        {{"--side", "b"}, kHare + "\r\n" + kAsu,
         kHare + "\r\n\r\n= Par(1)==============\r\n" + kAsu + "\r\n\r\n"},
        {{"--delim", "."}, "a.bc", "a.b\r\nc\r\n"},
        {{"--side", "b", "--delim", "\xe3\x80\x82", "--return", "lf"}, kHare + kHare,
         kHare + "\n" + kHare + "\n\n"}, // UTF-8 "。" matches the Shift_JIS file's
    };
    for (const auto& r : rows) {
        const CliRun run = CliOnFile(dir, "divide", r.options, r.source);
        EXPECT_EQ(run.status, CliOk) << run.err;
        // The comparison is of whole outputs, so a lost trailing space, a changed line break or a
        // missing empty last line fails the row.
        EXPECT_EQ(run.out, r.expected) << r.source;
    }
}

// UTF-8 byte literals: a Chinese text with the four fullwidth stops between five characters.
const std::string kZh = "\xe7\x94\xb2\xe3\x80\x82"   // 甲。
                        "\xe4\xb9\x99\xef\xbc\x81"   // 乙！
                        "\xe4\xb8\x99\xef\xbc\x9f"   // 丙？
                        "\xe4\xb8\x81\xef\xbc\x9b"   // 丁；
                        "\xe6\x88\x8a";               // 戊
// The text kZh with a cut after each of its four stops: five sentences, the last without a stop.
// Every character takes three bytes, so a sentence with its stop takes six, which the substr calls
// in the rows below count on.
const std::string kZhLines = "\xe7\x94\xb2\xe3\x80\x82\n\xe4\xb9\x99\xef\xbc\x81\n"
                             "\xe4\xb8\x99\xef\xbc\x9f\n\xe4\xb8\x81\xef\xbc\x9b\n"
                             "\xe6\x88\x8a\n";

const std::string kBom = "\xef\xbb\xbf"; // what a UTF-8 output starts with

// --delims takes a language's delimiters in place of the side's; --delim values after it are
// added to them, alone they replace the list.
TEST(Cli, DivideByALanguagesDelimiters) {
    TempDir dir;
    // Common to all rows: no marker lines, UTF-8 out and LF breaks, so that the expected strings
    // hold nothing but the sentences.
    const std::vector<std::string> plain = {"--no-markers", "--code", "utf8", "--return", "lf"};
    const struct {
        const char* what;
        std::vector<std::string> options;
        // kZh.substr(6) drops the six bytes of the first sentence, which is what remains uncut
        // when the full stop alone divides. kZh.substr(6, 18) is the next three sentences as one
        // piece: with the Japanese list plus the fullwidth semicolon, the exclamation and question
        // marks do not cut, but the semicolon after them does.
        std::string source, expected;
    } rows[] = {
        {"Chinese: the four fullwidth stops", {"--delims", "zh"}, kZh, kZhLines},
        {"a code with a region, any case", {"--delims", "ZH_tw"}, kZh, kZhLines},
        {"Japanese: the full stop alone", {"--delims", "ja"}, kZh,
         "\xe7\x94\xb2\xe3\x80\x82\n" + kZh.substr(6) + "\n"},
        {"a --delim after the language is added",
         {"--delims", "japanese", "--delim", "\xef\xbc\x9b"}, kZh,
         "\xe7\x94\xb2\xe3\x80\x82\n" + kZh.substr(6, 18) + "\n\xe6\x88\x8a\n"},
        {"a --delim alone replaces the list", {"--side", "b", "--delim", "! "}, "A. B! C",
         "A. B! \nC\n"},
        {"side B takes a western language's", {"--side", "b", "--delims", "fr"},
         "Oui. Non; Si? Bon\" Ah! Eh", "Oui. \nNon; \nSi? \nBon\" \nAh! \nEh\n"},
        {"Korean: no semicolon", {"--delims", "ko"}, "Ga. Na; Da? Ra! Ma",
         "Ga. \nNa; Da? \nRa! \nMa\n"},
    };
    for (const auto& r : rows) {
        // A fresh copy for each row, since options of one row must not reach the next. The row's
        // options keep their own order at the end, which matters because a --delim counts as an
        // addition when it follows --delims.
        std::vector<std::string> options = plain;
        options.insert(options.end(), r.options.begin(), r.options.end());
        const CliRun run = CliOnFile(dir, "divide", options, r.source);
        EXPECT_EQ(run.status, CliOk) << r.what << ": " << run.err;
        // The mark is expected in front of every result because the options ask for --code utf8,
        // although the sources written here have none.
        EXPECT_EQ(run.out, kBom + r.expected) << r.what;
    }
    // align takes one language a side.
    const std::string a = dir.Write("a.txt", kZh), b = dir.Write("b.txt", "A. B; C? D\" E! F");
    // Side A is cut by the Chinese list and side B by the Korean one in the same run, so a list
    // applied to the wrong side would change the number of rows.
    const CliRun run = Cli({"align", "--no-markers", "--code", "utf8", "--return", "lf",
                            "--format", "horizontal", "--separator", "|", "--delims-a", "zh",
                            "--delims-b", "ko", a, b, "-"});
    EXPECT_EQ(run.status, CliOk) << run.err;
    // The Korean list cuts at the full stop, question mark, double quote and exclamation mark but
    // not at the semicolon, so B gives "A.", "B; C?", "D"", "E!" and "F": five pieces for the five
    // Chinese sentences. The space after each delimiter is gone here, unlike in divide's output,
    // because combining trims the lines.
    EXPECT_EQ(run.out, kBom + "\xe7\x94\xb2\xe3\x80\x82|A.\n\xe4\xb9\x99\xef\xbc\x81|B; C?\n"
                       "\xe4\xb8\x99\xef\xbc\x9f|D\"\n\xe4\xb8\x81\xef\xbc\x9b|E!\n"
                       "\xe6\x88\x8a|F\n");
}

// An unknown language, and more than ten delimiters with the language's, are usage errors.
TEST(Cli, LanguageDelimiterErrors) {
    TempDir dir;
    const std::string good = dir.Write("good.txt", "text");
    // The western list has five delimiters (full stop, semicolon, question mark, double quote and
    // exclamation mark, each with its space), so six more make eleven, one above the limit of ten.
    // Counting the --delim-b values alone would let this pass.
    std::vector<std::string> sixMore = {"align", "--delims-b", "western"};
    for (const char* d : {"1", "2", "3", "4", "5", "6"}) {
        sixMore.push_back("--delim-b");
        sixMore.push_back(d);
    }
    // dir.File only names the output. It must still be absent at the end, which the count of files
    // checks.
    sixMore.insert(sixMore.end(), {good, good, dir.File("out.txt")});
    const struct {
        const char* what;
        std::vector<std::string> args;
        // A piece that standard error must contain, not the whole message, so the list of known
        // languages may grow without touching this test. The row with "--delims-a=" gives an empty
        // name, which has to be refused and not read as if the option were absent.
        std::string said;
    } rows[] = {
        {"unknown language", {"divide", "--delims", "klingon", good, "-"},
         "unknown language for --delims: klingon (known: western (latin, en, fr"},
        {"no language", {"align", "--delims-a=", good, good, "-"}, "unknown language"},
        {"eleven with the language's", sixMore, "at most ten delimiters a side"},
    };
    for (const auto& r : rows) {
        const CliRun run = Cli(r.args);
        EXPECT_EQ(run.status, CliUsage) << r.what;
        EXPECT_NE(run.err.find(r.said), std::string::npos) << r.what << ": " << run.err;
    }
    // The one file is good.txt, the input.
    EXPECT_EQ(dir.Count(), 1u) << "no output file may appear";
}

// A UTF-8 file: the best fits keep the sentence whole in Shift_JIS; the emoji, which is no
// "?" while the text is divided, becomes one only when written, and standard error says so.
TEST(Cli, DivideKeepsBestFitsAndReportsWhatBecameQuestionMarks) {
    TempDir dir;
    // The literal is broken after the mark because a hexadecimal escape runs on as long as
    // hexadecimal digits follow, and the "C" of "Caf" is one. The same holds wherever such
    // literals are split in these tests.
    const CliRun run = CliOnFile(dir, "divide", {"--no-markers", "--return", "lf"},
                                 "\xef\xbb\xbf" "Caf\xc3\xa9 \xe2\x80\x9cquoted\xe2\x80\x9d "
                                 "\xe2\x80\x94 na\xc3\xafve. Next \xf0\x9f\x98\x80 end");
    EXPECT_EQ(run.status, CliOk);
    // The cut falls after "naive. " and nowhere else. Had the emoji been turned into "?" before
    // dividing, "? " would have matched a delimiter and "Next ? end" would have come out as two
    // lines. The accented letters, the curly quotes and the dash have fits and are not reported.
    EXPECT_EQ(run.out, "Cafe \x81\x67quoted\x81\x68 \x81\x5c naive. \nNext ? end\n");
    EXPECT_EQ(run.err, "quillmesh-cli: standard output: 1 character had no Shift_JIS form and "
                       "became \"?\"\n");
}

// Nothing is lost on reading, nor in the text options: what the code written lacks is counted
// once, for the output, whatever the inputs and options it came from.
TEST(Cli, SaysHowManyCharactersTheOutputLacks) {
    TempDir dir;
    const std::string bom = "\xef\xbb\xbf";
    const std::string emoji = "\xf0\x9f\x98\x80", hangul = "\xea\xb0\x80";
    // Four without a form: an emoji, two Hangul syllables and a malformed byte (read as
    // U+FFFD); the best fits are not counted.
    const std::string four = dir.Write(
        "four.txt", bom + "Caf\xc3\xa9 \xe2\x80\x94 " + emoji + hangul + " \xff" + hangul + "\n");
    // After the little-endian mark comes "a" and then the surrogate pair D83D DE00, one emoji in
    // two 16-bit units. The message must count it as one character. The s suffix keeps the zero
    // bytes, at which a plain literal would end.
    const std::string one = dir.Write("one.txt", "\xff\xfe" "a\0=\xd8\x00\xde"s); // UTF-16
    // The accented letter, the no-break space and the wave dash all have fits, and the "?" is a
    // real one from the source. None of them may be counted, so the run must stay silent.
    const std::string fits = dir.Write("fits.txt", bom + "na\xc3\xafve\xc2\xa0\xe3\x80\x9c?\n");
    const std::string sjis = dir.Write("sjis.txt", "why?\r\n");
    const std::string out = dir.File("out.txt");
    // Builds the exact message. The noun comes with the count, as in "1 character" and "4
    // characters", so that the singular is checked too.
    const auto said = [](const std::string& where, const char* count, const char* code) {
        return "quillmesh-cli: " + where + ": " + count + " had no " + code +
               " form and became \"?\"\n";
    };
    const std::string stdOut = "standard output";
    const struct {
        const char* what;
        std::vector<std::string> args;
        // The whole of standard error, empty when nothing was lost. Counts add up over the inputs:
        // four from one file and one from the other make the 5 of the combine row. In the TMX row
        // the two languages give 2 + 1 and the two emoji of the id, written twice, give 4, so 7.
        std::string err;
    } rows[] = {
        {"divide", {"divide", four, "-"}, said(stdOut, "4 characters", "Shift_JIS")},
        {"divide to a file", {"divide", four, out}, said(out, "4 characters", "Shift_JIS")},
        {"divide to UTF-8 and UTF-16 loses nothing", {"divide", "--code", "utf8", four, "-"}, ""},
        {"", {"divide", "--code", "unicode", four, "-"}, ""},
        {"divide to EUC-JP", {"divide", "--code", "euc", four, "-"},
         said(stdOut, "4 characters", "EUC-JP")},
        {"convert, one character of UTF-16", {"convert", one, "-"},
         said(stdOut, "1 character", "Shift_JIS")},
        {"convert to JIS", {"convert", "--code", "jis", one, out},
         said(out, "1 character", "ISO-2022-JP")},
        {"best fits only", {"divide", fits, "-"}, ""},
        {"Shift_JIS", {"convert", sjis, "-"}, ""},
        {"combine: both files in one count", {"combine", four, one, "-"},
         said(stdOut, "5 characters", "Shift_JIS")},
        {"the --delim values are taken as they are",
         {"divide", "--delim", emoji, "--delim", "\xe2\x80\x94", "--delim", hangul, sjis, "-"},
         ""},
        // Language A twice (the header and the unit), B once, the id's two twice each.
        {"TMX: the languages and the id written",
         {"combine", "--format", "tmx", "--separator", " \xe2\x80\x93 ", "--lang-a", hangul,
          "--lang-b", emoji, "--id", "Q" + emoji + emoji, sjis, sjis, "-"},
         said(stdOut, "7 characters", "Shift_JIS")},
    };
    for (const auto& r : rows) {
        const CliRun run = Cli(r.args);
        // Characters that become "?" are reported but are no failure, so each of these runs ends
        // with CliOk.
        EXPECT_EQ(run.status, CliOk) << r.what;
        // The second argument is printed too because one row has an empty description and is
        // recognised by its arguments.
        EXPECT_EQ(run.err, r.err) << r.what << " " << r.args[1];
    }
}

TEST(Cli, CombineReproducesTheWorkedExample) {
    TempDir dir;
    const std::string a = dir.Write("a.txt", "This is a pen.\r\nIt is red.\r\n");
    const std::string b = dir.Write("b.txt", kPen + "\r\n" + kRed + "\r\n");
    // The default layout puts line n of A above line n of B, pair after pair.
    EXPECT_EQ(Cli({"combine", a, b, "-"}).out,
              "This is a pen.\r\n" + kPen + "\r\nIt is red.\r\n" + kRed + "\r\n");
    // The horizontal layout writes one pair a line, with " /// " between the sides when no
    // --separator is given.
    EXPECT_EQ(Cli({"combine", "--format", "horizontal", a, b, "-"}).out,
              "This is a pen. /// " + kPen + "\r\nIt is red. /// " + kRed + "\r\n");
    // With --order ba the Japanese line comes first though the files are still named A then B. The
    // row also shows that an option's value may follow "=" as well as stand in the next argument.
    EXPECT_EQ(Cli({"combine", "--format=horizontal", "--order", "ba", "--separator", "|", a, b,
                   "-"})
                  .out,
              kPen + "|This is a pen.\r\n" + kRed + "|It is red.\r\n");
}

TEST(Cli, DeleteMarkersRemovesTheResultsMarkerLines) {
    TempDir dir;
    const std::string m = "= Par(1)==============";
    const std::string a = dir.Write("a.txt", m + "\r\nOne.\r\n");
    // Side B has its marker in the second line while A has it in the first, so neither row is a
    // pair of markers. Stacked vertically the lines are marker, empty, "One.", marker; what
    // remains is the empty line and "One.".
    const std::string b = dir.Write("b.txt", "\r\n" + m + "\r\n");
    // Vertical: both marker lines go; horizontal: only the line that begins with a marker.
    EXPECT_EQ(Cli({"combine", "--delete-markers", a, b, "-"}).out, "\r\nOne.\r\n");
    // Side by side, the first row begins with A's marker and is dropped whole. The second begins
    // with "One.", so B's marker stays inside it: the test for a marker looks at the finished
    // line's beginning, not at the two halves.
    EXPECT_EQ(Cli({"combine", "--delete-markers", "--format", "horizontal", a, b, "-"}).out,
              "One. /// " + m + "\r\n");
}

TEST(Cli, TmxWithAFixedDateAndUtf8) {
    TempDir dir;
    const std::string a = dir.Write("a.txt", "R&D <beta>\r\n");
    const std::string b = dir.Write("b.txt", kRed + "\r\n");
    // The date is given because it is written into the output twice, in the header and in the
    // unit; without a fixed one no byte for byte comparison would hold. The quote in the id and
    // the "&", "<" and ">" of the text check the XML escaping in an attribute and in content.
    const CliRun run = Cli({"combine", "--format", "tmx", "--tmx-date", "20240305T140709Z", "--code",
                         "utf8", "--return", "lf", "--id", "Q\"M", a, b, "-"});
    ASSERT_EQ(run.status, CliOk) << run.err;
    // The comparison pins details that a tidier writer would lose: the space after "EN-US" in
    // srclang and lang, the line with a single space before the end of the body, and no line break
    // after the closing tag.
    EXPECT_EQ(run.out,
              "\xef\xbb\xbf<?xml version=\"1.0\" ?>\n<!DOCTYPE tmx SYSTEM \"tmx11.dtd\">\n"
              "<tmx version=\"1.1\">\n<header\n  creationtool=\"Quillmesh\"\n"
              "  creationtoolversion=\"1.00\"\n  segtype=\"sentence\"\n"
              "  o-tmf=\"Quillmesh TMX\"\n  adminlang=\"EN-US\"\n  srclang=\"EN-US \"\n"
              "  datatype=\"PlainText\"\n  creationdate=\"20240305T140709Z\"\n"
              "  creationid=\"Q&quot;M\"\n>\n</header>\n\n<body>\n"
              "<tu creationdate=\"20240305T140709Z\" creationid=\"Q&quot;M\" usagecount=\"0\">\n"
              "<tuv lang=\"EN-US \">\n<seg>R&amp;D &lt;beta&gt;</seg>\n</tuv>\n"
              "<tuv lang=\"JA-01\">\n<seg>\xe8\xb5\xa4\xe3\x81\x84\xe3\x81\xa7\xe3\x81\x99"
              "\xe3\x80\x82</seg>\n</tuv>\n</tu>\n \n</body>\n</tmx>");
}

TEST(Cli, AlignRunsTheWholeRoad) {
    TempDir dir;
    const std::string a = dir.Write("a.txt", "This is a pen. It is red.\n");
    const std::string b = dir.Write("b.txt", "\xe3\x81\x93\xe3\x82\x8c\xe3\x81\xaf\xe3\x83\x9a"
                                             "\xe3\x83\xb3\xe3\x81\xa7\xe3\x81\x99\xe3\x80\x82"
                                             "\xe8\xb5\xa4\xe3\x81\x84\xe3\x81\xa7\xe3\x81\x99"
                                             "\xe3\x80\x82\n"); // UTF-8
    const std::string out = dir.File("out.txt");
    // The inputs differ in nothing from plain files a user would have: A is ASCII and B is UTF-8
    // without a mark. Deleting blank lines takes away the empty piece that the cut after B's
    // closing full stop leaves.
    const CliRun run = Cli({"align", "--no-markers", "--delete-blank-lines", "--format",
                         "horizontal", a, b, out});
    ASSERT_EQ(run.status, CliOk) << run.err;
    // No --code is given, so the output is Shift_JIS and the UTF-8 sentences of B must equal the
    // Shift_JIS literals. The result is read back from a file here, where the tests above use
    // standard output.
    EXPECT_EQ(ReadAll(out), "This is a pen. /// " + kPen + "\r\nIt is red. /// " + kRed + "\r\n");
}

// UTF-8 byte literals of a translation whose paragraph breaks disagree with its original's.
const std::string kCat = "\xe7\x8c\xab\xe3\x81\xaf\xe3\x83\x9e\xe3\x83\x83\xe3\x83\x88\xe3\x81\xae"
                         "\xe4\xb8\x8a\xe3\x81\xa7\xe7\x9c\xa0\xe3\x81\xa3\xe3\x81\x9f\xe3\x80\x82"; // 猫はマットの上で眠った。
const std::string kWarm = "\xe6\x9a\x96\xe3\x81\x8b\xe3\x81\x8b\xe3\x81\xa3\xe3\x81\x9f\xe3\x80\x82"; // 暖かかった。
const std::string kDog = "\xe7\x8a\xac\xe3\x81\xaf\xe5\x85\xac\xe5\x9c\x92\xe3\x81\xb8\xe8\xb5\xb0"
                         "\xe3\x81\xa3\xe3\x81\x9f\xe3\x80\x82"; // 犬は公園へ走った。
const std::string kBird = "\xe9\xb3\xa5\xe3\x81\xaf\xe6\x9c\xa8\xe3\x81\xae\xe4\xb8\xad\xe3\x81\xa7"
                          "\xe6\xad\x8c\xe3\x81\xa3\xe3\x81\x9f\xe3\x80\x82"; // 鳥は木の中で歌った。
const std::string kMorning = "\xe6\x9c\x9d\xe3\x81\xa0\xe3\x81\xa3\xe3\x81\x9f\xe3\x80\x82"; // 朝だった。

// Three English paragraphs against two Japanese ones (the first two merged in the translation):
// Auto Align pairs the sentences, and the outputs that leave the markers out stay in step.
TEST(Cli, AutoAlignKeepsTheRowsInStepWhenParagraphsDisagree) {
    TempDir dir;
    const std::string a = dir.Write("en.txt", "The cat slept on the mat. It was warm.\n\n"
                                              "The dog ran to the park.\n\n"
                                              "The bird sang in the tree. It was morning.\n");
    const std::string b =
        dir.Write("ja.txt", kCat + kWarm + kDog + "\n\n" + kBird + kMorning + "\n");
    // Joins segments the way the comparison below extracts them, without the header and language
    // lines around them, so that the test depends on the pairing and not on the rest of the TMX
    // layout.
    const auto tmx = [](std::initializer_list<std::string> segs) {
        std::string t;
        for (const auto& s : segs) t += "<seg>" + s + "</seg>";
        return t;
    };
    // A and B take turns, so a sentence that slips by one row changes the string from there on.
    // The third pair crosses the disagreement: its English sentence opens a paragraph, while its
    // Japanese one is still inside the first.
    const std::string pairs =
        tmx({"The cat slept on the mat.", kCat, "It was warm.", kWarm, "The dog ran to the park.",
             kDog, "The bird sang in the tree.", kBird, "It was morning.", kMorning});
    const struct {
        const char* what;
        std::vector<std::string> options;
        std::string expected; // the TMX segments, or the whole output
    } rows[] = {
        {"TMX, which leaves markers out", {"--format", "tmx"}, pairs},
        {"blank lines deleted first", {"--format", "tmx", "--delete-blank-lines"}, pairs},
        {"vertical with Delete Markers",
         {"--delete-markers", "--return", "lf"},
         "The cat slept on the mat.\n" + kCat + "\nIt was warm.\n" + kWarm +
             "\nThe dog ran to the park.\n" + kDog + "\nThe bird sang in the tree.\n" + kBird +
             "\nIt was morning.\n" + kMorning + "\n"},
    };
    for (const auto& r : rows) {
        // --no-dict keeps the pairing independent of any dictionary, so it has to come from the
        // texts alone.
        std::vector<std::string> args = {"align", "--auto", "--no-dict", "--code", "utf8"};
        args.insert(args.end(), r.options.begin(), r.options.end());
        args.insert(args.end(), {a, b, "-"});
        const CliRun run = Cli(args);
        // This must stop the test and not merely record a failure: after a failed run the output
        // may be empty, and substr(3) on a string shorter than three bytes throws.
        ASSERT_EQ(run.status, CliOk) << r.what << ": " << run.err;
        std::string got = run.out.substr(3); // after the UTF-8 mark
        // Tells a TMX row by its second option. A new row therefore needs at least two options,
        // and a TMX one must begin with "--format", "tmx"; otherwise the whole output would be
        // compared with the bare segments.
        if (r.options[1] == "tmx") {
            std::string segs;
            // Copies every segment with its tags; the 6 is the length of the closing tag.
            // Searching on from at + 1 moves past the opening tag just handled, so the loop ends
            // when no further one is found.
            for (std::size_t at = got.find("<seg>"); at != std::string::npos;
                 at = got.find("<seg>", at + 1))
                segs += got.substr(at, got.find("</seg>", at) + 6 - at);
            got = segs;
        }
        EXPECT_EQ(got, r.expected) << r.what;
    }
}

// Thousands of blank lines make as many paragraphs, each marker facing its twin: the rows come
// out as they always have, a marker pair for each blank line.
TEST(Cli, AutoAlignPairsTheMarkersOfManyBlankLines) {
    TempDir dir;
    // Large enough that a method whose time or memory grows with the square of the number of rows
    // would be felt.
    const int blank = 5000;
    std::string lines;
    for (int k = 0; k < blank; ++k) lines += "\r\n";
    const std::string a =
        dir.Write("en.txt", "The dog ran to the park.\r\n" + lines + "The bird sang in the tree.\r\n");
    const std::string b = dir.Write("ja.txt", kDog + "\r\n" + lines + kBird + "\r\n");
    // Builds the expected output for one layout. Only the text between the two sides differs from
    // row to row, a line break for vertical and the separator for horizontal.
    const auto rowsOf = [&](const std::string& between) {
        const auto row = [&](const std::string& left, const std::string& right) {
            return left + between + right + "\n";
        };
        std::string rows = row("The dog ran to the park.", kDog);
        // Each source line break gives one marker: one after the first sentence and one for each
        // of the 5000 blank lines, so markers 1 to 5001 stand between the two sentences. The break
        // that ends the file gives number 5002, added after the last sentence. Both sides carry
        // the same numbers in the same row.
        for (int k = 1; k <= blank + 1; ++k) rows += row(MarkerLine(k), MarkerLine(k));
        rows += row("The bird sang in the tree.", kBird);
        return rows + row(MarkerLine(blank + 2), MarkerLine(blank + 2));
    };
    const struct {
        const char* what;
        std::vector<std::string> options;
        std::string between; // what stands between a row's A and B lines
    } rows[] = {
        {"vertical", {}, "\n"},
        {"horizontal", {"--format", "horizontal"}, " /// "},
        {"blank lines deleted first", {"--delete-blank-lines"}, "\n"},
    };
    for (const auto& r : rows) {
        std::vector<std::string> args = {"align", "--auto", "--no-dict", "--code", "utf8",
                                         "--return", "lf"};
        args.insert(args.end(), r.options.begin(), r.options.end());
        args.insert(args.end(), {a, b, "-"});
        const CliRun run = Cli(args);
        ASSERT_EQ(run.status, CliOk) << r.what << ": " << run.err;
        // Both sides have equally many lines, so there must be no message about lines without a
        // partner.
        EXPECT_EQ(run.err, "") << r.what;
        // Compared with == inside EXPECT_TRUE because a failing EXPECT_EQ would print both texts,
        // over ten thousand lines each in the vertical layout, and try to work out their
        // difference.
        EXPECT_TRUE(run.out == "\xef\xbb\xbf" + rowsOf(r.between)) << r.what;
    }
}

TEST(Cli, ConvertEqualsLoadingAndSavingTheLines) {
    TempDir dir;
    const struct {
        std::string source;
        std::vector<std::string> options;
        // The last line has a break in the output exactly when it has one in the source: "d" ends
        // without one, while "b" before a final LF keeps one. The JIS row shows the escape
        // sequences around the character's two bytes, with the return to ASCII before the break.
        std::string expected;
    } rows[] = {
        {"a\nb\r\nc\rd", {"--return", "lf"}, "a\nb\nc\nd"},        // every break kind
        {"a\n\rb\n", {}, "a\r\n\r\nb\r\n"},                      // LF then CR are two
        {"", {"--code", "utf8"}, "\xef\xbb\xbf"},                   // empty file, mark only
        {"\x82\xa0\r\n", {"--code", "jis", "--return", "cr"}, "\x1b$B\x24\x22\x1b(B\r"},
        {"\xa4\xa2\xa4\xa4\n", {"--code", "sjis"}, "\x82\xa0\x82\xa2\r\n"}, // EUC in
    };
    // No row names the code of its input, so each also checks the detection. The bytes of the EUC
    // row could be read as four halfwidth katakana in Shift_JIS; the expected result holds only if
    // they are taken as two EUC characters.
    for (const auto& r : rows) {
        const CliRun run = CliOnFile(dir, "convert", r.options, r.source);
        EXPECT_EQ(run.status, CliOk) << run.err;
        EXPECT_EQ(run.out, r.expected) << r.source;
    }
}

TEST(Cli, DetectPrintsKindAndBreak) {
    TempDir dir;
    // These four bytes are EUC-JP for a two-character word.
    const std::string f = dir.Write("e.txt", "\xc6\xfc\xcb\xdc\n");
    const CliRun run = Cli({"detect", f});
    EXPECT_EQ(run.status, CliOk);
    // One line for the file: its name as given, the kind of code and the kind of break, separated
    // by tabs.
    EXPECT_EQ(run.out, f + "\tEUC\tLF\n");
}

TEST(Cli, ExitStatusesAndNothingWrittenOnFailure) {
    TempDir dir;
    const std::string good = dir.Write("good.txt", "text");
    // The s suffix is needed because the data starts with a zero byte; as a plain literal it would
    // give an empty file, which is text and would be accepted.
    const std::string binary = dir.Write("bin.dat", "\0\x01\x02 binary data"s);
    const std::string out = dir.File("out.txt");
    // The rows go from errors in the arguments, which give CliUsage, to files that cannot be read
    // or written, CliFile, and to contents that are no text, CliBinary. The dates show that the
    // value is checked against the calendar and not just for its shape: 20240230T120000Z has the
    // right form but names no day.
    const struct {
        const char* what;
        std::vector<std::string> args;
        int status;
    } rows[] = {
        {"no command", {}, CliUsage},
        {"unknown command", {"frobnicate"}, CliUsage},
        {"missing file argument", {"convert", good}, CliUsage},
        {"unknown option", {"convert", "--colour", "x", good, out}, CliUsage},
        {"bad code", {"convert", "--code", "latin1", good, out}, CliUsage},
        {"bad date", {"combine", "--tmx-date", "today", good, good, out}, CliUsage},
        {"impossible date", {"combine", "--tmx-date", "99999999T999999Z", good, good, out},
         CliUsage},
        {"30 February", {"combine", "--tmx-date", "20240230T120000Z", good, good, out}, CliUsage},
        {"separator with a line break", {"combine", "--separator", "a\nb", good, good, out},
         CliUsage},
        {"eleven delimiters",
         {"divide", "--delim", "1", "--delim", "2", "--delim", "3", "--delim", "4", "--delim",
          "5", "--delim", "6", "--delim", "7", "--delim", "8", "--delim", "9", "--delim", "10",
          "--delim", "11", good, out},
         CliUsage},
        {"missing input", {"combine", good, dir.File("missing.txt"), out}, CliFile},
        {"binary input", {"align", good, binary, out}, CliBinary},
        {"unwritable output", {"convert", good, dir.File("no/dir/out.txt")}, CliFile},
    };
    for (const auto& r : rows) {
        const CliRun run = Cli(r.args);
        EXPECT_EQ(run.status, r.status) << r.what << ": " << run.err;
        // Every failure must say something on standard error and leave standard output empty, so
        // that a script reading the result never takes a message for data.
        EXPECT_FALSE(run.err.empty()) << r.what;
        EXPECT_TRUE(run.out.empty()) << r.what;
    }
    // The two files are good.txt and bin.dat. The folder in the last row's output path is not made
    // either.
    EXPECT_EQ(dir.Count(), 2u) << "no output file may appear";
    const CliRun refused = Cli({"convert", binary, out});
    // The refusal of a binary file contains Japanese text in UTF-8; the test looks for the word
    // for "text" alone and leaves the rest of the sentence free.
    EXPECT_NE(refused.err.find("\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88"), // テキスト
              std::string::npos);
    const CliRun missing = Cli({"detect", dir.File("missing.txt")});
    EXPECT_EQ(missing.status, CliFile);
    // The message has to carry the system's own reason for the failure, not only the name of the
    // file.
    EXPECT_NE(missing.err.find("missing.txt\": No such file or directory"), std::string::npos);
}

TEST(Cli, ProposeWritesAlignedRowsAndTheirConfidence) {
    TempDir dir;
    // A's second line holds two sentences and B has one for them, so the sides have the same
    // number of lines but not of sentences.
    const std::string a = dir.Write("a.txt", "This is a pen.\nIt is red. It is also long.\nThe end.\n");
    const std::string b = dir.Write("b.txt", kPen + "\r\n" + kRed + "\r\n" + kAsu + "\r\n");
    const std::string outA = dir.File("a.out"), outB = dir.File("b.out"), conf = dir.File("c.txt");
    // The confidence goes to a file of its own; the two outputs then hold nothing but text and can
    // be given to combine as they are.
    const CliRun run = Cli({"propose", "--no-dict", "--return", "lf", "--confidence", conf, a, b,
                            outA, outB});
    ASSERT_EQ(run.status, CliOk) << run.err;
    // Row n of one side stands beside row n of the other; every sentence is there, in order.
    EXPECT_EQ(ReadAll(outA), "This is a pen.\nIt is red. It is also long.\nThe end.\n");
    // Three rows on this side as on the other, so the two sentences of A's second line stay
    // together beside kRed instead of pushing kAsu down a row.
    EXPECT_EQ(ReadAll(outB), kPen + "\n" + kRed + "\n" + kAsu + "\n");
    const std::string c = ReadAll(conf);
    // One value for each of the three rows, every one on a line that ends with a break.
    EXPECT_EQ(std::count(c.begin(), c.end(), '\n'), 3);
    // Goes from line to line. The last line's break is the last byte, so find + 1 equals the size
    // and the loop ends; a file without that final break would make find return npos, and npos + 1
    // is 0, the beginning again.
    for (std::size_t at = 0; at < c.size(); at = c.find('\n', at) + 1) {
        // stod reads the number at the start of the rest and stops at the line break, so the line
        // need not be cut out first.
        const double v = std::stod(c.substr(at));
        EXPECT_TRUE(v >= 0 && v <= 1) << c;
    }
    // align --auto lines the divided sentences up before combining them.
    const CliRun auto_ = Cli({"align", "--auto", "--no-dict", "--no-markers", "--format",
                              "horizontal", a, b, "-"});
    ASSERT_EQ(auto_.status, CliOk) << auto_.err;
    // The last pair is the telling one: it is right only if the sentences before it, three in A
    // against two in B, were brought into step.
    EXPECT_NE(auto_.out.find("The end. /// " + kAsu), std::string::npos) << auto_.out;
}

// A project that propose --project writes gives combine --project the bytes that propose's two
// files give combine, in every format; the project keeps the sources' texts and encodings.
TEST(Cli, ProjectCombinesAsProposedFilesDo) {
    TempDir dir;
    const std::string a = dir.Write("a.txt", "This is a pen.\nIt is red. It is also long.\nThe end.\n");
    const std::string b = dir.Write("b.txt", kPen + "\r\n" + kRed + "\r\n" + kAsu + "\r\n");
    const std::string outA = dir.File("a.out"), outB = dir.File("b.out");
    const std::string project = dir.File("p.qmalign");
    // The reference: the same texts and the same settings, but written as two files. Both runs
    // leave out the dictionary, so the two alignments cannot differ through it.
    ASSERT_EQ(Cli({"propose", "--no-dict", a, b, outA, outB}).status, CliOk);
    const CliRun proposed = Cli({"propose", "--no-dict", "--project", project, a, b});
    ASSERT_EQ(proposed.status, CliOk) << proposed.err;
    const AlignProject p = LoadProject(project);
    // The stored text has CRLF breaks although the file had LF. What the file really used is kept
    // beside it, in lineBreak, and the code in encoding.
    EXPECT_EQ(p.sources[0].text, "This is a pen.\r\nIt is red. It is also long.\r\nThe end.\r\n");
    EXPECT_EQ(p.sources[1].encoding, KanjiCode::Sjis);
    EXPECT_EQ(p.sources[0].lineBreak, LineBreak::Lf);
    EXPECT_EQ(p.rows.size(), 3u);
    // Rows that the program paired start as Auto and carry a confidence; a status such as
    // Confirmed appears only in projects where it was set, as the next test does by hand.
    for (const RowReview& row : p.rows) {
        EXPECT_EQ(row.status, RowStatus::Auto);
        EXPECT_TRUE(row.confidence.has_value());
    }
    // The TMX set fixes the date because the two commands run one after the other and could
    // otherwise write different seconds. The untrimmed set shows that spaces at the ends of lines
    // survive in the project.
    const std::vector<std::vector<std::string>> optionSets = {
        {},                                                     // vertical, the defaults
        {"--format", "horizontal", "--order", "ba", "--no-trim"}, // the other order, untrimmed
        {"--format", "tmx", "--tmx-date", "20240305T140709Z", "--code", "utf8"},
    };
    for (const auto& options : optionSets) {
        // The two commands get the same options and differ only in where the rows come from: a
        // project option in one, two file names in the other.
        std::vector<std::string> files = {"combine"}, fromProject = {"combine", "--project", project};
        files.insert(files.end(), options.begin(), options.end());
        fromProject.insert(fromProject.end(), options.begin(), options.end());
        files.insert(files.end(), {outA, outB, "-"});
        fromProject.push_back("-");
        const CliRun expected = Cli(files), got = Cli(fromProject);
        ASSERT_EQ(got.status, CliOk) << got.err;
        EXPECT_EQ(got.out, expected.out);
        // Messages must agree as well, so a warning given for files may not disappear when the
        // same rows come from a project.
        EXPECT_EQ(got.err, expected.err);
    }
}

// --confirmed-only keeps the rows the user confirmed, on both sides, in order.
TEST(Cli, ProjectCombinesConfirmedRowsOnly) {
    TempDir dir;
    AlignProject p;
    p.panes[0] = LineList{"One.", "Two.", "Three.", "Four."};
    p.panes[1] = LineList{"Un.", "Deux.", "Trois."};
    // One entry for each row, by index into both panes. There are four rows for the four lines of
    // A, while B has three lines, so the last row has no text on B's side.
    p.rows = {{RowStatus::Confirmed, 0.9},
              {RowStatus::Auto, 0.2},
              {RowStatus::Edited, std::nullopt},
              {RowStatus::Confirmed, std::nullopt}}; // past pane B: A's line alone
    const std::string project = dir.File("p.qmalign");
    SaveProject(project, p);
    const CliRun run = Cli({"combine", "--project", project, "--confirmed-only", "-"});
    ASSERT_EQ(run.status, CliOk) << run.err;
    // Of the confirmed rows 1 and 4 only the first has both sides. "Four." is left out as a line
    // without a partner and is reported, not written beside an empty line; the Edited row counts
    // as not confirmed.
    EXPECT_EQ(run.out, "One.\r\nUn.\r\n");
    EXPECT_NE(run.err.find("1 line of A has no partner"), std::string::npos) << run.err;
    const CliRun all = Cli({"combine", "--project", project, "--format", "horizontal", "-"});
    // Without the option the status has no effect: the first three rows are written whatever
    // theirs is, and "Four." is still left out for want of a partner.
    EXPECT_EQ(all.out, "One. /// Un.\r\nTwo. /// Deux.\r\nThree. /// Trois.\r\n");
    // A file that is no project is named with its fault; --confirmed-only needs --project.
    const CliRun bad = Cli({"combine", "--project", dir.Write("x.txt", "text"), "-"});
    // A file that is present but malformed gives CliFile like one that cannot be read, while the
    // misuse of an option below gives CliUsage.
    EXPECT_EQ(bad.status, CliFile);
    EXPECT_NE(bad.err.find("x.txt: is not a well-formed project file: line 1, column 1"),
              std::string::npos)
        << bad.err;
    EXPECT_EQ(Cli({"combine", "--confirmed-only", project, project, "-"}).status, CliUsage);
}

TEST(Cli, ProposeOptionErrors) {
    TempDir dir;
    const std::string a = dir.Write("a.txt", "x\n");
    const std::string out = dir.File("o"), out2 = dir.File("o2");
    // The two statuses separate what can be seen from the arguments alone, such as an empty
    // dictionary name or options that exclude each other, from what needs a look at the file: a
    // dictionary that is missing or whose contents are no dictionary ends with CliFile.
    const struct {
        const char* what;
        std::vector<std::string> args;
        int status;
    } rows[] = {
        {"one output", {"propose", a, a, out}, CliUsage},
        {"both dictionary options", {"propose", "--dict", a, "--no-dict", a, a, out, out2},
         CliUsage},
        {"dictionary without --auto", {"align", "--no-dict", a, a, out}, CliUsage},
        {"missing dictionary", {"propose", "--dict", dir.File("none"), a, a, out, out2}, CliFile},
        {"not a dictionary", {"propose", "--dict", a, a, a, out, out2}, CliFile},
        {"empty dictionary name", {"propose", "--dict", "", a, a, out, out2}, CliUsage},
        {"empty dictionary name with --auto", {"align", "--auto", "--dict=", a, a, out}, CliUsage},
        // A project file is always UTF-8.
        {"a code for a project", {"propose", "--project", out, "--code", "utf8", a, a}, CliUsage},
        {"a break for a project", {"propose", "--project", out, "--return", "lf", a, a}, CliUsage},
    };
    for (const auto& r : rows) {
        const CliRun run = Cli(r.args);
        EXPECT_EQ(run.status, r.status) << r.what << ": " << run.err;
    }
    // Holds for the CliFile rows too: an unusable dictionary named by the user stops the job
    // before any output is made.
    EXPECT_EQ(dir.Count(), 1u) << "no output file may appear";
}

// A file in the dictionary's form whose headwords are all left out (Latin, one character):
// the job runs without it and says so.
TEST(Cli, SaysWhenNoDictionaryEntryCouldBeRead) {
    TempDir dir;
    const std::string a = dir.Write("a.txt", "x\n");
    // The first headword is Latin and the second is a single character in EUC-JP, so the file has
    // the right form and yet gives no entry to align with.
    const std::string dict = dir.Write("edict", "abc /(n) letters/\n\xc6\xfc /(n) day/\n");
    const CliRun run = Cli({"propose", "--dict", dict, a, a, dir.File("oa"), dir.File("ob")});
    // Contrast this with a file that is no dictionary at all, which ends with CliFile in the test
    // above: here the job goes on, and the message is the only sign.
    EXPECT_EQ(run.status, CliOk) << run.err;
    EXPECT_EQ(run.err, "quillmesh-cli: " + dict +
                           ": no dictionary entry could be read (EDICT in EUC-JP expected); "
                           "aligning without a dictionary\n");
}

using test::DictdNumber;

// Writes the dictd dictionary stem.index and stem + data (its definitions as plain text) of
// one-word English headwords and translations; returns the index's path.
std::string WriteDictd(const TempDir& dir, const std::string& stem, const std::string& data,
                       const std::vector<std::pair<std::string, std::string>>& entries) {
    // The two strings grow together, since each index line has to tell where its definition lies
    // in the data.
    std::string text, index;
    for (const auto& [head, translation] : entries) {
        const std::string definition = head + "\n" + translation + "\n";
        // A line is headword, offset and length, separated by tabs, both numbers in dictd's own
        // notation. text.size() is the offset only while the definition has not yet been added, so
        // this line must come before the next. For cat/chat the definition is "cat", break,
        // "chat", break: offset 0 and length 9; dog/chien then begins at 9 with length 10.
        index += head + "\t" + DictdNumber(text.size()) + "\t" + DictdNumber(definition.size()) + "\n";
        text += definition;
    }
    // Index and data must share the stem, because the one is found from the name of the other. The
    // data's ending is the caller's choice, so that both ".dict" and ".dict.dz" can be tried.
    dir.Write(stem + data, text);
    return dir.Write(stem + ".index", index);
}

// Without --dict or --no-dict, the aligning commands take the installed dictionary for the
// texts' languages (given by --lang-a and --lang-b, else guessed) and name it, or say that none
// fits; --dict takes either format by any of its names.
TEST(Cli, ChoosesTheDictionaryForTheTwoLanguages) {
    TempDir dir;
    const std::string dictd = dir.Path() + "/dictd";
    std::filesystem::create_directory(dictd);
    // A second folder, apart from the one that plays the system's dictionary folder. Dictionaries
    // that only --dict should reach are kept here, so the automatic choice cannot find them by
    // accident.
    TempDir other;
    const std::vector<std::pair<std::string, std::string>> words = {
        {"cat", "chat"}, {"dog", "chien"}, {"mat", "tapis"}};
    const std::string fra = WriteDictd(other, "freedict-eng-fra", ".dict", words);
    // The copy is what makes the English and French pair installed. The index and its data are
    // both needed there; the originals stay in the other folder for the --dict rows.
    std::filesystem::copy(fra, dictd);
    std::filesystem::copy(other.File("freedict-eng-fra.dict"), dictd);
    const std::string fraDz = WriteDictd(other, "fra-dz", ".dict.dz", words);
    const std::string unnamed = other.File("unnamed"); // an index told by its first line
    // Takes the ending off the index alone; its data keeps the name unnamed.dict.dz. The format
    // then has to be recognised from the contents, while the data is still found by the stem.
    std::filesystem::rename(WriteDictd(other, "unnamed", ".dict.dz", words), unnamed);
    const std::string edict = dir.Write("edict", "\xc6\xfc\xcb\xdc [\xa4\xcb\xa4\xdb\xa4\xf3] "
                                                 "/(n) Japan/\n"); // 日本 [にほん]
    // Points the search at the test's own folder and EDICT file, so the result does not depend on
    // what is installed on the machine.
    const DictionaryPlaces places{dictd, edict, {}};
    // The texts are long enough, with common words of their language, for a guess to be made. The
    // one-word file further down is there for the opposite case.
    const std::string en = dir.Write("en.txt", "The cat slept on the mat. It was warm, and the "
                                               "dog ran to the park with the cat.\n");
    const std::string fr = dir.Write("fr.txt", "Le chat dormait sur le tapis. Il faisait chaud, "
                                               "et le chien courait dans le parc avec le chat.\n");
    const std::string ja = dir.Write("ja.txt", kCat + kWarm + kDog + "\n");
    const std::string ru =
        dir.Write("ru.txt", "\xd0\x9a\xd0\xbe\xd1\x88\xd0\xba\xd0\xb0\x20\xd1\x81\xd0\xbf\xd0"
                            "\xb0\xd0\xbb\xd0\xb0\x20\xd0\xbd\xd0\xb0\x20\xd0\xba\xd0\xbe\xd0"
                            "\xb2\xd1\x80\xd0\xb8\xd0\xba\xd0\xb5\x2e\x20\xd0\x91\xd1\x8b\xd0"
                            "\xbb\xd0\xbe\x20\xd1\x82\xd0\xb5\xd0\xbf\xd0\xbb\xd0\xbe\x2e" "\n"); // Кошка спала на коврике. Было тепло.
    const std::string tiny = dir.Write("tiny.txt", "Oui.\n"); // too short for a guess
    const std::string outA = dir.File("oa"), outB = dir.File("ob"), out = dir.File("o");
    // The message names the pair with an en dash between the languages. The literal is split
    // before "French" because "F" is a hexadecimal digit and would be drawn into the escape.
    const std::string usedFra =
        "quillmesh-cli: dictionary: " + dictd + "/freedict-eng-fra.index (English\xe2\x80\x93" "French)\n";
    // The rows fall into three groups: a dictionary chosen and named, none found and the reason
    // given, and a choice made by the user, with --dict or --no-dict, which is carried out without
    // a message. In the first group the pair is named in the order of the texts, so EDICT appears
    // both as Japanese and English and as English and Japanese.
    const struct {
        const char* what;
        std::vector<std::string> args;
        // All of standard error. When a pair has no dictionary, the message must name the missing
        // index, built from the two three-letter codes, and the package that brings it. When a
        // language is not known there is no such name to give, and the message says that instead.
        std::string said;
    } rows[] = {
        {"both guessed", {"propose", en, fr, outA, outB}, usedFra},
        {"align --auto guesses too", {"align", "--auto", en, fr, out}, usedFra},
        {"English and Japanese take EDICT", {"propose", ja, en, outA, outB},
         "quillmesh-cli: dictionary: " + edict + " (Japanese\xe2\x80\x93" "English)\n"},
        {"a text not told beside a Japanese one is taken for English", {"propose", tiny, ja, outA, outB},
         "quillmesh-cli: dictionary: " + edict + " (English\xe2\x80\x93" "Japanese)\n"},
        {"a given language wins over the guess",
         {"propose", "--lang-a", "EN-US", "--lang-b", "fra", ja, tiny, outA, outB}, usedFra},
        {"none installed for the pair", {"propose", en, ru, outA, outB},
         "quillmesh-cli: no dictionary for English and Russian: " + dictd +
             "/freedict-eng-rus.index is missing (Debian package dict-freedict-eng-rus); "
             "aligning without one\n"},
        {"none installed for the languages given",
         {"propose", "--lang-a", "English", "--lang-b", "ko", en, tiny, outA, outB},
         "quillmesh-cli: no dictionary for English and Korean: " + dictd +
             "/freedict-eng-kor.index is missing (Debian package dict-freedict-eng-kor); "
             "aligning without one\n"},
        {"a language not told", {"propose", en, tiny, outA, outB},
         "quillmesh-cli: no dictionary: the languages are not known (English and unknown); "
         "aligning without one\n"},
        {"--no-dict chooses none", {"propose", "--no-dict", en, fr, outA, outB}, ""},
        {"--dict: a dictd index", {"propose", "--dict", fra, en, fr, outA, outB}, ""},
        {"--dict: its data", {"propose", "--dict", fraDz, en, fr, outA, outB}, ""},
        {"--dict: the stem", {"propose", "--dict", other.File("fra-dz"), en, fr, outA, outB}, ""},
        {"--dict: an index by its content", {"propose", "--dict", unnamed, en, fr, outA, outB},
         ""},
        {"--dict: an EDICT file", {"align", "--auto", "--dict", edict, en, ja, out}, ""},
    };
    for (const auto& r : rows) {
        const CliRun run = Cli(r.args, places);
        // Aligning without a dictionary is still a success; the rows that find none differ from
        // the others in the message alone.
        EXPECT_EQ(run.status, CliOk) << r.what << ": " << run.err;
        EXPECT_EQ(run.err, r.said) << r.what;
    }
}

TEST(Cli, HelpPrintsUsageAndSucceeds) {
    // No files are given, so this also shows that the request for help is answered before missing
    // arguments are complained of.
    const CliRun run = Cli({"align", "--help"});
    EXPECT_EQ(run.status, CliOk);
    EXPECT_EQ(run.out, kCliUsage);
}

// Makes dir the working folder while it lives, so that file names may begin with "-".
class InFolder {
public:
    // old_ is set in the initialiser list, before the body changes the folder; the other way round
    // it would remember the new one. The working folder belongs to the whole process, so relative
    // names in the test itself change their meaning too.
    explicit InFolder(const TempDir& dir) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir.Path());
    }
    ~InFolder() { std::filesystem::current_path(old_); }
    // A copy would set the folder back a second time when it is destroyed, perhaps in the middle
    // of another test.
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path old_;
};

// -h and --help mean help only where an option may stand; an option's value and everything
// after "--" are taken as they are.
TEST(Cli, HelpOnlyWhereAnOptionMayStandAndDoubleDashEndsTheOptions) {
    TempDir dir;
    // Declared after the TempDir and therefore destroyed before it: the process leaves the folder
    // before the TempDir goes. Keep this order wherever the two are used together.
    const InFolder inDir(dir);
    dir.Write("-h", "a-hb");
    dir.Write("--help", "x. y");
    dir.Write("in.txt", "a-hb");
    const std::string one = dir.Write("one.txt", "one");
    // The rows try the same words in different places. As the value of --delim, "-h" cuts "a-hb"
    // into "a-h" and "b"; as the value of --delim, "--" does not occur in the text and does not
    // end the options either. After a "--" that stands alone, "--code" is a file name, which makes
    // three names for convert, one too many.
    const struct {
        const char* what;
        std::vector<std::string> args;
        int status;
        std::string out;
    } rows[] = {
        {"help alone", {"--help"}, CliOk, kCliUsage},
        {"-h alone", {"-h"}, CliOk, kCliUsage},
        {"-h among a command's arguments", {"convert", "in.txt", "-h", "-"}, CliOk, kCliUsage},
        {"-h as the delimiter", {"divide", "--no-markers", "--delim", "-h", "in.txt", "-"}, CliOk,
         "a-h\r\nb\r\n"},
        {"--help as the separator",
         {"combine", "--format=horizontal", "--separator", "--help", one, one, "-"}, CliOk,
         "one--helpone\r\n"},
        {"-h as a date is a bad date", {"combine", "--tmx-date", "-h", one, one, "-"}, CliUsage,
         ""},
        {"a file named -h after --", {"divide", "--no-markers", "--", "-h", "-"}, CliOk,
         "a-hb\r\n"},
        {"a file named --help after --", {"convert", "--return", "lf", "--", "--help", "-"}, CliOk,
         "x. y"},
        {"options before -- still count", {"divide", "--no-markers", "--", "--help", "-"}, CliOk,
         "x. \r\ny\r\n"},
        {"-- as an option's value", {"divide", "--no-markers", "--delim", "--", "in.txt", "-"},
         CliOk, "a-hb\r\n"},
        {"after -- an option is a file name", {"convert", "--", "--code", "in.txt", "-"}, CliUsage,
         ""},
        {"an unknown command is no place for options", {"frobnicate", "--help"}, CliUsage, ""},
    };
    for (const auto& r : rows) {
        const CliRun run = Cli(r.args);
        EXPECT_EQ(run.status, r.status) << r.what << ": " << run.err;
        // Help goes to standard output with CliOk. When the usage is shown for a mistake, standard
        // output stays empty, so the expected text of those rows is "".
        EXPECT_EQ(run.out, r.out) << r.what;
    }
    // Written through "--", an output file may be named like an option.
    EXPECT_EQ(Cli({"convert", "--return", "lf", "--", "in.txt", "--no-markers"}).status, CliOk);
    EXPECT_EQ(ReadAll(dir.File("--no-markers")), "a-hb");
}

// Text options arrive as UTF-8; bytes that are not UTF-8 would have become "?" unnoticed.
TEST(Cli, TextOptionsThatAreNotUtf8AreUsageErrors) {
    TempDir dir;
    const std::string good = dir.Write("good.txt", "text");
    const std::string out = dir.File("out.txt");
    // One example for each way in which bytes can fail to be UTF-8. A decoder that checks only
    // lead and continuation bytes would accept the overlong forms, the surrogate and the value
    // beyond the last code point.
    const std::string bad[] = {
        "\xff",             // no UTF-8 byte at all
        "a\x80",            // a stray continuation byte
        "\xc0\xaf",         // overlong "/"
        "\xe0\x80\xaf",     // overlong "/" in three bytes
        "\xed\xa0\x80",     // a surrogate
        "\xf4\x90\x80\x80", // beyond U+10FFFF
        "\xe3\x80",         // cut short at the end
        "\xe3\x80x",        // cut short before an ASCII byte
    };
    // The option under test is put between before and after. Every option that takes free text has
    // a row, each with a command that accepts it and the number of files that command needs, so
    // that nothing else in the arguments is at fault.
    const struct {
        std::string option;
        std::vector<std::string> before, after;
    } options[] = {
        {"--delim", {"divide"}, {good, out}},
        {"--delim-a", {"align"}, {good, good, out}},
        {"--delim-b", {"align"}, {good, good, out}},
        {"--separator", {"combine"}, {good, good, out}},
        {"--lang-a", {"combine", "--format", "tmx"}, {good, good, out}},
        {"--lang-b", {"align"}, {good, good, out}},
        {"--id", {"combine"}, {good, good, out}},
    };
    for (const auto& o : options) {
        for (const auto& value : bad) {
            std::vector<std::string> args = o.before;
            // A well-formed character goes in front, so the check has to run through the whole
            // value and not just look at its first byte.
            args.insert(args.end(), {o.option, "\xe3\x80\x82" + value});
            args.insert(args.end(), o.after.begin(), o.after.end());
            const CliRun run = Cli(args);
            EXPECT_EQ(run.status, CliUsage) << o.option << " " << value;
            // Only the first line is compared, since more text may follow the message; without a
            // line break the whole string is taken.
            EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
                      "quillmesh-cli: " + o.option + " is not valid UTF-8 text")
                << value;
        }
    }
    // Every well-formed length still arrives, with or without a Shift_JIS form.
    const CliRun fine = Cli({"divide", "--no-markers", "--delim", "\xc3\xa9\xe3\x80\x82\xf0\x9f\x98\x80",
                             "--delim", "x", good, "-"});
    EXPECT_EQ(fine.status, CliOk) << fine.err;
    // The first delimiter, made of characters of two, three and four bytes, does not occur in
    // "text". The second, "x", takes the character after it along, so the cut falls at the end of
    // the text and leaves an empty piece: "text" and an empty line.
    EXPECT_EQ(fine.out, "text\r\n\r\n");
    EXPECT_EQ(dir.Count(), 1u) << "no output file may appear";
}

// combine and align pair lines up to the shorter side and say how many lines of the longer side
// were left out; TMX pairs the lines without their marker lines, so those are not counted.
TEST(Cli, SaysHowManyLinesHaveNoPartner) {
    TempDir dir;
    // Three lines although the last has no break; the messages count lines, not breaks.
    const std::string a3 = dir.Write("a3.txt", "1\r\n2\r\n3");
    const std::string b1 = dir.Write("b1.txt", "x");
    const std::string b2 = dir.Write("b2.txt", "x\r\ny");
    const std::string marked = dir.Write("m.txt", "= Par(1)==============\r\n1\r\n2");
    const std::string sentences = dir.Write("s.txt", "A. B. C.");
    // The first digit of the count chooses between "has" and "have" and between "was" and "were".
    // It therefore serves counts such as 1 and 2 but would take "10 lines" for a singular.
    const auto left = [](const char* count, const char* longer, const char* other) {
        return "quillmesh-cli: "s + count + " of " + longer + (count[0] == '1' ? " has" : " have") +
               " no partner in " + other + " and " + (count[0] == '1' ? "was" : "were") +
               " left out\n";
    };
    // The marked file has three lines with its marker and two without. Against two lines the
    // vertical format leaves one out, while TMX comes out even; against one line TMX leaves out
    // one, not two. In the align row "A. B. C." is divided into three sentences first, so two
    // remain beside the single line of B.
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string err;
    } rows[] = {
        {"A longer", {"combine", a3, b1, "-"}, left("2 lines", "A", "B")},
        {"B longer", {"combine", b1, b2, "-"}, left("1 line", "B", "A")},
        {"sides named by their files in either order",
         {"combine", "--order", "ba", "--format", "horizontal", a3, b1, "-"},
         left("2 lines", "A", "B")},
        {"even sides", {"combine", a3, a3, "-"}, ""},
        {"vertical counts marker lines", {"combine", marked, b2, "-"}, left("1 line", "A", "B")},
        {"TMX does not", {"combine", "--format", "tmx", marked, b2, "-"}, ""},
        {"TMX with markers on both sides",
         {"combine", "--format", "tmx", marked, b1, "-"},
         left("1 line", "A", "B")},
        {"align counts the divided sentences",
         {"align", "--no-markers", sentences, b1, "-"},
         left("2 lines", "A", "B")},
    };
    for (const auto& r : rows) {
        const CliRun run = Cli(r.args);
        // Lines left out are reported on standard error but do not change the status.
        EXPECT_EQ(run.status, CliOk) << r.what;
        EXPECT_EQ(run.err, r.err) << r.what;
    }
}

// A stream buffer standing for standard output that fails: at once, as a closed descriptor or
// a full disk does, or only when flushed, as a buffered stream does.
class FailingBuffer : public std::streambuf {
public:
    // When the argument is true, writes seem to succeed and the failure shows at the flush. Such a
    // stream catches a program that looks at the state after writing but never flushes.
    explicit FailingBuffer(bool failOnlyWhenFlushed) : lazy_(failOnlyWhenFlushed) {}

protected:
    // No put area is ever set, so every single character arrives here. Returning not_eof tells the
    // stream that it was taken, and eof makes the stream record a failure.
    int_type overflow(int_type c) override {
        return lazy_ ? traits_type::not_eof(c) : traits_type::eof();
    }
    // Blocks of characters come this way. Claiming all n means success; 0 is fewer than asked for,
    // which sets the stream's error state.
    std::streamsize xsputn(const char*, std::streamsize n) override { return lazy_ ? n : 0; }
    // Fails in both modes. In the lazy mode this is the one place where the error can be noticed.
    int sync() override { return -1; }

private:
    bool lazy_;
};

TEST(Cli, AFailedStandardOutputEndsWithAFileError) {
    TempDir dir;
    const std::string good = dir.Write("good.txt", "One. Two.\r\n");
    const std::string outB = dir.File("b.out"), other = dir.File("other.out"),
                      other2 = dir.File("other2.out");
    // Every kind of use of standard output has a row: the result of each command, the confidence
    // values alone, the line of detect, and the help text, which a full disk can cut short just as
    // well.
    const std::vector<std::string> rows[] = {
        {"convert", good, "-"},
        {"divide", good, "-"},
        {"combine", good, good, "-"},
        {"align", "--format", "tmx", good, good, "-"},
        {"propose", "--no-dict", good, good, "-", outB},
        {"propose", "--no-dict", "--confidence", "-", good, good, other, other2},
        {"detect", good},
        {"--help"},
        {"divide", "-h"},
    };
    // Both modes must give the same status and message, so a caller cannot tell, and need not
    // care, at which moment the stream failed.
    for (const bool lazy : {false, true}) {
        for (const auto& args : rows) {
            FailingBuffer buffer(lazy);
            std::ostream out(&buffer);
            std::ostringstream err;
            const int status = RunCli(args, out, err);
            const std::string what = args[0] + (lazy ? ", failing when flushed" : "");
            EXPECT_EQ(status, CliFile) << what;
            // One message and nothing else: the failure is reported once even if several writes
            // failed.
            EXPECT_EQ(err.str(), "quillmesh-cli: could not write to standard output\n") << what;
        }
    }
    // The propose that failed on standard output wrote no file either.
    EXPECT_FALSE(std::filesystem::exists(outB));
    // This is the run whose two text outputs are ordinary files and whose confidence goes to
    // standard output. Both modes have run by now, so the check also covers a failure that showed
    // only at the flush.
    EXPECT_FALSE(std::filesystem::exists(other));
}

// propose replaced OUT_A and then failed on OUT_B or --confidence: every output is written only
// when all can be.
TEST(Cli, ProposeWritesItsOutputsAllOrNone) {
    TempDir dir;
    const std::string a = dir.Write("a.txt", "One. Two.\n"), b = dir.Write("b.txt", kPen + "\n");
    // Both outputs exist beforehand with known contents, so the test can see that a failed run
    // neither replaced nor emptied them.
    const std::string outA = dir.Write("a.out", "old A"), outB = dir.Write("b.out", "old B");
    const std::string nowhere = dir.File("no/such/folder/out");
    // The rows make a different output fail each time: the second, the confidence, and the first,
    // which is given the name of a folder. Whichever one it is, the outputs that could have been
    // written must be left alone.
    const struct {
        const char* what;
        std::vector<std::string> args;
    } rows[] = {
        {"OUT_B cannot be made", {"propose", "--no-dict", a, b, outA, nowhere}},
        {"--confidence cannot be made",
         {"propose", "--no-dict", "--confidence", nowhere, a, b, outA, outB}},
        {"OUT_A is a folder", {"propose", "--no-dict", a, b, dir.Path(), outB}},
    };
    for (const auto& r : rows) {
        const CliRun run = Cli(r.args);
        EXPECT_EQ(run.status, CliFile) << r.what;
        EXPECT_EQ(ReadAll(outA), "old A") << r.what;
        EXPECT_EQ(ReadAll(outB), "old B") << r.what;
        // The four are the two inputs and the two old outputs. A temporary file left over from the
        // failed run would raise the count.
        EXPECT_EQ(dir.Count(), 4u) << r.what << ": no file left behind";
    }
}

// OUT_A equal to OUT_B left only B; one file under two names is refused before any work.
TEST(Cli, RefusesOneFileNamedForTwoOutputs) {
    TempDir dir;
    const InFolder inDir(dir);
    dir.Write("a.txt", "One.\n");
    dir.Write("x", "old");
    ::mkdir("sub", 0700);
    // Two names for one file that no comparison of paths can reveal. The symbolic link below can
    // be resolved by following it, but a hard link shows only in the identity of the file itself.
    ASSERT_EQ(::link("x", "hard"), 0);
    ASSERT_EQ(::symlink("x", "soft"), 0);
    // In the row with "new" the file does not exist yet, so there is no identity to compare and
    // the two spellings have to be brought to the same path. The detour through sub needs the
    // folder made above.
    const struct {
        const char* what;
        std::vector<std::string> outputs; // OUT_A, OUT_B, then --confidence when given
        // The message names the two roles and then the file, spelled as the later of the two was
        // given: "x" and "./x" are reported as "./x".
        std::string refusal;              // empty: accepted
    } rows[] = {
        {"one name twice", {"x", "x"}, "OUT_A and OUT_B name the same file: x"},
        {"x and ./x", {"x", "./x"}, "OUT_A and OUT_B name the same file: ./x"},
        {"a detour through a folder", {"sub/../x", "x"}, "OUT_A and OUT_B name the same file: x"},
        {"a hard link", {"hard", "x"}, "OUT_A and OUT_B name the same file: x"},
        {"a symbolic link", {"x", "soft"}, "OUT_A and OUT_B name the same file: soft"},
        {"a new file in two spellings", {"new", "./new"},
         "OUT_A and OUT_B name the same file: ./new"},
        {"--confidence and OUT_B", {"y", "x", "./x"},
         "OUT_B and --confidence name the same file: ./x"},
        {"standard output for all three", {"-", "-", "-"}, ""},
    };
    for (const auto& r : rows) {
        std::vector<std::string> args = {"propose", "--no-dict"};
        // The third name goes in front of the files as an option's value; rows with two names run
        // without a confidence file.
        if (r.outputs.size() == 3) args.insert(args.end(), {"--confidence", r.outputs[2]});
        args.insert(args.end(), {"a.txt", "a.txt", r.outputs[0], r.outputs[1]});
        const CliRun run = Cli(args);
        // The same "-" three times is no conflict: standard output is a stream that takes one
        // output after another, not a file that the second would replace.
        EXPECT_EQ(run.status, r.refusal.empty() ? CliOk : CliUsage) << r.what;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
                  r.refusal.empty() ? "" : "quillmesh-cli: " + r.refusal)
            << r.what;
        // The old contents show that the refusal comes before anything is opened for writing,
        // since opening the file for output could already have emptied it.
        EXPECT_EQ(ReadAll(dir.File("x")), "old") << r.what;
        EXPECT_FALSE(std::filesystem::exists("new")) << r.what;
    }
}

// /dev/zero was read until memory ran out; each command runs in a child with little memory, so
// that the test ends even if the input is read on.
TEST(Cli, EndlessInputsAreRefusedAsBinary) {
    if (qm::test::kAddressSanitizer) GTEST_SKIP() << "the address sanitizer needs more memory";
    TempDir dir;
    const std::string good = dir.Write("good.txt", "One.\n"), out = dir.File("out");
    // The endless input stands first, second or alone, so that every place where a command reads a
    // file is tried.
    const std::vector<std::string> rows[] = {
        {"convert", "/dev/zero", out},
        {"divide", "/dev/zero", out},
        {"combine", good, "/dev/zero", out},
        {"align", "/dev/zero", good, out},
        {"align", "--auto", "--no-dict", good, "/dev/zero", out},
        {"propose", "--no-dict", "/dev/zero", good, out, dir.File("out2")},
    };
    for (const auto& args : rows) {
        // RunLimited is given a function to run and hands back its status, here that of the whole
        // command. A run that reads on would hit the memory limit and not return CliBinary.
        EXPECT_EQ(qm::test::RunLimited([&] { return Cli(args).status; }), CliBinary) << args[0];
    }
    // The children work in the same folder as the test, so a file that one of them wrote would be
    // counted here.
    EXPECT_EQ(dir.Count(), 1u) << "no output file may appear";
}

// RunCli with in as standard input.
CliRun CliWithInput(std::vector<std::string> args, const std::string& in,
                    const DictionaryPlaces& places = {}) {
    // Uses the form of RunCli that also takes an input stream, so that a list named "-" can come
    // from a string. The tests that call Cli do not touch standard input.
    std::istringstream input(in);
    std::ostringstream out, err;
    const int status = RunCli(args, input, out, err, places);
    return {status, out.str(), err.str()};
}

// A batch keeps going past a pair that fails; the others are written as propose alone writes
// them, and the status tells that one failed.
TEST(Cli, ProposeBatchWritesTheGoodPairsAsProposeDoes) {
    TempDir dir;
    const std::string a = dir.Write("a.txt", "This is a pen.\nIt is red. It is also long.\n");
    const std::string b = dir.Write("b.txt", kPen + "\r\n" + kRed + "\r\n" + kAsu + "\r\n");
    const std::string c = dir.Write("c.txt", "One. Two.\nThree.\n");
    const std::string missing = dir.File("missing.txt");
    // The list holds a comment, a blank line and three pairs, the middle one with an input that
    // does not exist. Its line ends in CRLF, so a carriage return must not become part of the last
    // file name. The third pair has the optional fifth field for the confidence.
    const std::string list = dir.Write(
        "list", "# A\tB\tOUT_A\tOUT_B[\tCONFIDENCE]\n\n" + a + "\t" + b + "\t" + dir.File("1a") +
                    "\t" + dir.File("1b") + "\n" + missing + "\t" + b + "\t" + dir.File("2a") +
                    "\t" + dir.File("2b") + "\r\n" + c + "\t" + b + "\t" + dir.File("3a") + "\t" +
                    dir.File("3b") + "\t" + dir.File("3c") + "\n");
    // Two jobs for three pairs: the failing pair shares its time with good ones, and the results
    // may not depend on which ends first.
    const CliRun run =
        Cli({"propose", "--batch", list, "--jobs", "2", "--no-dict", "--return", "lf"});
    EXPECT_EQ(run.status, CliFile) << run.err;
    EXPECT_NE(run.err.find("quillmesh-cli: " + missing + ": "), std::string::npos) << run.err;
    // The summary counts pairs, so the comment and the blank line of the list are not among the 3,
    // and it comes after all other messages.
    EXPECT_TRUE(run.err.ends_with("quillmesh-cli: 1 of 3 pairs failed\n")) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("2a")));
    // The inputs of the two good pairs with the digit that begins their output names, which are
    // 1a, 1b and 3a, 3b, 3c.
    const struct {
        std::string a, out;
        bool confidence;
    } good[] = {{a, "1", false}, {c, "3", true}};
    for (const auto& g : good) {
        std::vector<std::string> args = {"propose", "--no-dict", "--return", "lf"};
        if (g.confidence) args.insert(args.end(), {"--confidence", dir.File("alone-c")});
        args.insert(args.end(), {g.a, b, dir.File("alone-a"), dir.File("alone-b")});
        // The single runs write to the same names in each turn, so the comparison has to follow
        // before the next turn replaces them. It must stop on failure, or files of the turn before
        // would be compared.
        ASSERT_EQ(Cli(args).status, CliOk) << g.out;
        EXPECT_EQ(ReadAll(dir.File(g.out + "a")), ReadAll(dir.File("alone-a"))) << g.out;
        EXPECT_EQ(ReadAll(dir.File(g.out + "b")), ReadAll(dir.File("alone-b"))) << g.out;
        if (g.confidence) {
            EXPECT_EQ(ReadAll(dir.File(g.out + "c")), ReadAll(dir.File("alone-c")));
        }
    }
}

// A line that is no pair fails alone; options that do not fit a batch are usage errors.
TEST(Cli, ProposeBatchErrors) {
    TempDir dir;
    const std::string a = dir.Write("a.txt", "x\n");
    // A complete, correct line. Rows put it beside a faulty one, so that the number in the message
    // shows which of the lines is meant.
    const std::string good = a + "\t" + a + "\t" + dir.File("oa") + "\t" + dir.File("ob") + "\n";
    const struct {
        const char* what;
        std::vector<std::string> options;
        std::string list, said; // said: what standard error must hold
        int status;
    } rows[] = {
        {"three fields", {}, good + a + "\t" + a + "\t" + dir.File("x") + "\n",
         "list line 2: expected A, B, OUT_A, OUT_B", CliFile},
        {"an output to standard output", {}, a + "\t" + a + "\t-\t" + dir.File("x") + "\n" + good,
         "list line 1: standard output cannot", CliFile},
        {"two outputs in one file", {}, a + "\t" + a + "\t" + dir.File("x") + "\t" + dir.File("x") + "\n",
         a + ": OUT_A and OUT_B name the same file", CliFile},
        {"file arguments as well", {a}, good, "--batch takes its files from the list", CliUsage},
        {"--confidence", {"--confidence", dir.File("c")}, good, "fifth field", CliUsage},
        {"no jobs", {"--jobs", "0"}, good, "--jobs takes a number", CliUsage},
    };
    for (const auto& r : rows) {
        std::vector<std::string> args = {"propose", "--no-dict", "--batch", dir.Write("list", r.list)};
        args.insert(args.end(), r.options.begin(), r.options.end());
        const CliRun run = Cli(args);
        EXPECT_EQ(run.status, r.status) << r.what << ": " << run.err;
        EXPECT_NE(run.err.find(r.said), std::string::npos) << r.what << ": " << run.err;
    }
    // The reverse case: --jobs means nothing without a batch and is refused, not ignored.
    EXPECT_EQ(Cli({"propose", "--jobs", "2", a, a, dir.File("oa"), dir.File("ob")}).status, CliUsage);
    // A list that cannot be opened is a file error, like any other missing input.
    EXPECT_EQ(Cli({"propose", "--batch", dir.File("none")}).status, CliFile);
}

// "-" reads the list from standard input; the pairs share one dictionary, whose note is said
// once, and so is the cache's.
TEST(Cli, ProposeBatchReadsStandardInputAndSaysEachNoteOnce) {
    TempDir dir;
    const std::string a = dir.Write("a.txt", "x\n");
    // A dictionary of the right form without a usable entry, so that loading it gives a note.
    const std::string dict = dir.Write("edict", "abc /(n) letters/\n\xc6\xfc /(n) day/\n");
    std::string list;
    for (const char* n : {"1", "2", "3"})
        list += a + "\t" + a + "\t" + dir.File(std::string(n) + "a") + "\t" +
                dir.File(std::string(n) + "b") + "\n";
    DictionaryPlaces places;
    // A path below a regular file fails for every user, even one whom permissions would not stop.
    places.cacheDir = a + "/cache"; // inside a file: cannot be written
    const CliRun run = CliWithInput({"propose", "--batch", "-", "--dict", dict}, list, places);
    // Neither the empty dictionary nor the cache that could not be written makes the batch fail.
    EXPECT_EQ(run.status, CliOk) << run.err;
    // The last pair's outputs are checked, so all of the list was read; the breaks are CRLF
    // because no --return was given.
    for (const char* n : {"3a", "3b"}) EXPECT_EQ(ReadAll(dir.File(n)), "x\r\n") << n;
    // Counts the places where s begins in standard error. With three pairs and one dictionary, a
    // note tied to the pair would be found 3 times and not once.
    const auto count = [&run](const std::string& s) {
        std::size_t n = 0;
        for (std::size_t at = run.err.find(s); at != std::string::npos; at = run.err.find(s, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("quillmesh-cli: " + dict + ": no dictionary entry could be read"), 1u) << run.err;
    EXPECT_EQ(count("quillmesh-cli: the dictionary cache could not be written"), 1u) << run.err;
    // The closing line for a batch without failures, again after the notes.
    EXPECT_TRUE(run.err.ends_with("quillmesh-cli: 3 pairs aligned\n")) << run.err;
}

} // namespace
