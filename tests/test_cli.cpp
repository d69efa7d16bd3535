// Tests of quillmesh-cli: the worked examples byte for byte, exit statuses, usage.
#include "cli/Cli.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace qm;
using qm::test::ReadAll;
using qm::test::TempDir;
using namespace std::string_literals;

namespace {

struct CliRun {
    int status;
    std::string out, err;
};

CliRun Cli(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = RunCli(args, out, err);
    return {status, out.str(), err.str()};
}

// Runs command with options on a file holding source, writing the result to standard output.
CliRun CliOnFile(const TempDir& dir, const std::string& command,
                 const std::vector<std::string>& options, const std::string& source) {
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
    const struct {
        std::vector<std::string> options;
        std::string source, expected;
    } rows[] = {
        {{"--no-markers"}, "Is it? Yes. Go! Now", "Is it? \r\nYes. \r\nGo! \r\nNow\r\n"},
        {{}, "One.\r\nTwo. Three", "One.\r\n= Par(1)==============\r\nTwo. \r\nThree\r\n"},
        {{"--side", "b"}, kHare + "\r\n" + kAsu,
         kHare + "\r\n\r\n= Par(1)==============\r\n" + kAsu + "\r\n\r\n"},
        {{"--delim", "."}, "a.bc", "a.b\r\nc\r\n"},
        {{"--side", "b", "--delim", "\xe3\x80\x82", "--return", "lf"}, kHare + kHare,
         kHare + "\n" + kHare + "\n\n"}, // UTF-8 "。" arrives as Shift_JIS
    };
    for (const auto& r : rows) {
        const CliRun run = CliOnFile(dir, "divide", r.options, r.source);
        EXPECT_EQ(run.status, CliOk) << run.err;
        EXPECT_EQ(run.out, r.expected) << r.source;
    }
}

// The example as a UTF-8 file: the best fits keep the sentence whole; only the emoji
// becomes "?", and standard error says so.
TEST(Cli, DivideKeepsBestFitsAndReportsWhatBecameQuestionMarks) {
    TempDir dir;
    const CliRun run = CliOnFile(dir, "divide", {"--no-markers", "--return", "lf"},
                                 "\xef\xbb\xbf" "Caf\xc3\xa9 \xe2\x80\x9cquoted\xe2\x80\x9d "
                                 "\xe2\x80\x94 na\xc3\xafve. Next \xf0\x9f\x98\x80 end");
    EXPECT_EQ(run.status, CliOk);
    EXPECT_EQ(run.out, "Cafe \x81\x67quoted\x81\x68 \x81\x5c naive. \nNext ? \nend\n");
    EXPECT_EQ(run.err, "quillmesh-cli: " + dir.File("in.txt") +
                           ": 1 character had no Shift_JIS form and became \"?\"\n");
}

TEST(Cli, SaysForEachFileAndOptionHowManyCharactersBecameQuestionMarks) {
    TempDir dir;
    const std::string bom = "\xef\xbb\xbf";
    const std::string emoji = "\xf0\x9f\x98\x80", hangul = "\xea\xb0\x80";
    // Four lost: an emoji, two Hangul syllables and a malformed byte; the best fits are not
    // counted.
    const std::string four = dir.Write(
        "four.txt", bom + "Caf\xc3\xa9 \xe2\x80\x94 " + emoji + hangul + " \xff" + hangul + "\n");
    const std::string one = dir.Write("one.txt", "\xff\xfe" "a\0=\xd8\x00\xde"s); // UTF-16
    const std::string fits = dir.Write("fits.txt", bom + "na\xc3\xafve\xc2\xa0\xe3\x80\x9c?\n");
    const std::string sjis = dir.Write("sjis.txt", "why?\r\n");
    const auto said = [](const std::string& where, const char* count) {
        return "quillmesh-cli: " + where + ": " + count +
               " had no Shift_JIS form and became \"?\"\n";
    };
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string err;
    } rows[] = {
        {"divide", {"divide", four, "-"}, said(four, "4 characters")},
        {"convert, one character of UTF-16", {"convert", one, "-"}, said(one, "1 character")},
        {"best fits only", {"divide", fits, "-"}, ""},
        {"Shift_JIS", {"convert", sjis, "-"}, ""},
        {"combine: one line for each file", {"combine", four, one, "-"},
         said(four, "4 characters") + said(one, "1 character")},
        {"divide: the --delim values in one line",
         {"divide", "--delim", emoji, "--delim", "\xe2\x80\x94", "--delim", hangul, sjis, "-"},
         said("--delim", "2 characters")},
        {"combine: separator, languages and id",
         {"combine", "--separator", " \xe2\x80\x93 ", "--lang-a", hangul, "--lang-b", emoji,
          "--id", "Q" + emoji + emoji, sjis, sjis, "-"},
         said("--lang-a", "1 character") + said("--lang-b", "1 character") +
             said("--id", "2 characters")},
        {"align: delimiters of each side and the files",
         {"align", "--delim-a", emoji, "--delim-b", "\xe3\x80\x82", four, fits, "-"},
         said("--delim-a", "1 character") + said(four, "4 characters")},
    };
    for (const auto& r : rows) {
        const CliRun run = Cli(r.args);
        EXPECT_EQ(run.status, CliOk) << r.what;
        EXPECT_EQ(run.err, r.err) << r.what;
    }
}

TEST(Cli, CombineReproducesTheWorkedExample) {
    TempDir dir;
    const std::string a = dir.Write("a.txt", "This is a pen.\r\nIt is red.\r\n");
    const std::string b = dir.Write("b.txt", kPen + "\r\n" + kRed + "\r\n");
    EXPECT_EQ(Cli({"combine", a, b, "-"}).out,
              "This is a pen.\r\n" + kPen + "\r\nIt is red.\r\n" + kRed + "\r\n");
    EXPECT_EQ(Cli({"combine", "--format", "horizontal", a, b, "-"}).out,
              "This is a pen. /// " + kPen + "\r\nIt is red. /// " + kRed + "\r\n");
    EXPECT_EQ(Cli({"combine", "--format=horizontal", "--order", "ba", "--separator", "|", a, b,
                   "-"})
                  .out,
              kPen + "|This is a pen.\r\n" + kRed + "|It is red.\r\n");
}

TEST(Cli, DeleteMarkersRemovesTheResultsMarkerLines) {
    TempDir dir;
    const std::string m = "= Par(1)==============";
    const std::string a = dir.Write("a.txt", m + "\r\nOne.\r\n");
    const std::string b = dir.Write("b.txt", "\r\n" + m + "\r\n");
    // Vertical: both marker lines go; horizontal: only the line that begins with a marker.
    EXPECT_EQ(Cli({"combine", "--delete-markers", a, b, "-"}).out, "\r\nOne.\r\n");
    EXPECT_EQ(Cli({"combine", "--delete-markers", "--format", "horizontal", a, b, "-"}).out,
              "One. /// " + m + "\r\n");
}

TEST(Cli, TmxWithAFixedDateAndUtf8) {
    TempDir dir;
    const std::string a = dir.Write("a.txt", "R&D <beta>\r\n");
    const std::string b = dir.Write("b.txt", kRed + "\r\n");
    const CliRun run = Cli({"combine", "--format", "tmx", "--tmx-date", "20240305T140709Z", "--code",
                         "utf8", "--return", "lf", "--id", "Q\"M", a, b, "-"});
    ASSERT_EQ(run.status, CliOk) << run.err;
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
    const CliRun run = Cli({"align", "--no-markers", "--delete-blank-lines", "--format",
                         "horizontal", a, b, out});
    ASSERT_EQ(run.status, CliOk) << run.err;
    EXPECT_EQ(ReadAll(out), "This is a pen. /// " + kPen + "\r\nIt is red. /// " + kRed + "\r\n");
}

TEST(Cli, ConvertEqualsLoadingAndSavingTheLines) {
    TempDir dir;
    const struct {
        std::string source;
        std::vector<std::string> options;
        std::string expected;
    } rows[] = {
        {"a\nb\r\nc\rd", {"--return", "lf"}, "a\nb\nc\nd"},        // every break kind
        {"a\n\rb\n", {}, "a\r\n\r\nb\r\n"},                      // LF then CR are two
        {"", {"--code", "utf8"}, "\xef\xbb\xbf"},                   // empty file, mark only
        {"\x82\xa0\r\n", {"--code", "jis", "--return", "cr"}, "\x1b$B\x24\x22\x1b(J\r"},
        {"\xa4\xa2\xa4\xa4\n", {"--code", "sjis"}, "\x82\xa0\x82\xa2\r\n"}, // EUC in
    };
    for (const auto& r : rows) {
        const CliRun run = CliOnFile(dir, "convert", r.options, r.source);
        EXPECT_EQ(run.status, CliOk) << run.err;
        EXPECT_EQ(run.out, r.expected) << r.source;
    }
}

TEST(Cli, DetectPrintsKindAndBreak) {
    TempDir dir;
    const std::string f = dir.Write("e.txt", "\xc6\xfc\xcb\xdc\n");
    const CliRun run = Cli({"detect", f});
    EXPECT_EQ(run.status, CliOk);
    EXPECT_EQ(run.out, f + "\tEUC\tLF\n");
}

TEST(Cli, ExitStatusesAndNothingWrittenOnFailure) {
    TempDir dir;
    const std::string good = dir.Write("good.txt", "text");
    const std::string binary = dir.Write("bin.dat", "\0\x01\x02 binary data"s);
    const std::string out = dir.File("out.txt");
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
        EXPECT_FALSE(run.err.empty()) << r.what;
        EXPECT_TRUE(run.out.empty()) << r.what;
    }
    EXPECT_EQ(dir.Count(), 2u) << "no output file may appear";
    const CliRun refused = Cli({"convert", binary, out});
    EXPECT_NE(refused.err.find("\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88"), // テキスト
              std::string::npos);
    const CliRun missing = Cli({"detect", dir.File("missing.txt")});
    EXPECT_EQ(missing.status, CliFile);
    EXPECT_NE(missing.err.find("missing.txt\": No such file or directory"), std::string::npos);
}

TEST(Cli, ProposeWritesAlignedRowsAndTheirConfidence) {
    TempDir dir;
    const std::string a = dir.Write("a.txt", "This is a pen.\nIt is red. It is also long.\nThe end.\n");
    const std::string b = dir.Write("b.txt", kPen + "\r\n" + kRed + "\r\n" + kAsu + "\r\n");
    const std::string outA = dir.File("a.out"), outB = dir.File("b.out"), conf = dir.File("c.txt");
    const CliRun run = Cli({"propose", "--no-dict", "--return", "lf", "--confidence", conf, a, b,
                            outA, outB});
    ASSERT_EQ(run.status, CliOk) << run.err;
    // Row n of one side stands beside row n of the other; every sentence is there, in order.
    EXPECT_EQ(ReadAll(outA), "This is a pen.\nIt is red. It is also long.\nThe end.\n");
    EXPECT_EQ(ReadAll(outB), kPen + "\n" + kRed + "\n" + kAsu + "\n");
    const std::string c = ReadAll(conf);
    EXPECT_EQ(std::count(c.begin(), c.end(), '\n'), 3);
    for (std::size_t at = 0; at < c.size(); at = c.find('\n', at) + 1) {
        const double v = std::stod(c.substr(at));
        EXPECT_TRUE(v >= 0 && v <= 1) << c;
    }
    // align --auto lines the divided sentences up before combining them.
    const CliRun auto_ = Cli({"align", "--auto", "--no-dict", "--no-markers", "--format",
                              "horizontal", a, b, "-"});
    ASSERT_EQ(auto_.status, CliOk) << auto_.err;
    EXPECT_NE(auto_.out.find("The end. /// " + kAsu), std::string::npos) << auto_.out;
}

TEST(Cli, ProposeOptionErrors) {
    TempDir dir;
    const std::string a = dir.Write("a.txt", "x\n");
    const std::string out = dir.File("o");
    const struct {
        const char* what;
        std::vector<std::string> args;
        int status;
    } rows[] = {
        {"one output", {"propose", a, a, out}, CliUsage},
        {"both dictionary options", {"propose", "--dict", a, "--no-dict", a, a, out, out}, CliUsage},
        {"dictionary without --auto", {"align", "--no-dict", a, a, out}, CliUsage},
        {"missing dictionary", {"propose", "--dict", dir.File("none"), a, a, out, out}, CliFile},
        {"not a dictionary", {"propose", "--dict", a, a, a, out, out}, CliFile},
    };
    for (const auto& r : rows) {
        const CliRun run = Cli(r.args);
        EXPECT_EQ(run.status, r.status) << r.what << ": " << run.err;
    }
    EXPECT_EQ(dir.Count(), 1u) << "no output file may appear";
}

TEST(Cli, HelpPrintsUsageAndSucceeds) {
    const CliRun run = Cli({"align", "--help"});
    EXPECT_EQ(run.status, CliOk);
    EXPECT_EQ(run.out, kCliUsage);
}

} // namespace
