// Tests of the text-file object: detection order, reading, writing and the recorded kinds.
#include "textio/NxFileUnit.h"

#include "textio/FileBytes.h"

#include "TempDir.h"
#include "TestInputs.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <random>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace qm;
using qm::test::ReadAll;
using qm::test::TempDir;
using namespace std::string_literals;

namespace {

using Lines = std::vector<std::string>;

const std::string kGolden = QM_TEST_DATA_DIR "/golden/";

// The golden sample as the program holds it: the UTF-8 file without its mark.
std::string GoldenText() {
    return ReadFileBytes(kGolden + "sample.utf8.txt").substr(3);
}

struct DetectCase {
    const char* what;
    std::string bytes;
    KanjiCode kind;
    const char* codeName;
};

class DetectFileTest : public ::testing::TestWithParam<DetectCase> {};

TEST_P(DetectFileTest, FollowsTheDetectionOrder) {
    TempDir dir;
    TNxFileUnit f;
    EXPECT_EQ(f.DetectFile(dir.Write("f", GetParam().bytes)), GetParam().kind) << GetParam().what;
    EXPECT_EQ(f.CodeName, GetParam().codeName) << GetParam().what;
}

const std::string kAsciiWithZeroAt1 = "\0abcdefgh"s;

INSTANTIATE_TEST_SUITE_P(
    Files, DetectFileTest,
    ::testing::Values(
        DetectCase{"FF FE is UTF-16 whatever follows", "\xff\xfe\0\0\0\0\0\0"s,
                   KanjiCode::Unicode, "Unicode"},
        DetectCase{"big-endian UTF-16 with zero bytes is refused", "\xfe\xff\0a\0b\0c\0d"s,
                   KanjiCode::Binary, "BINARY"},
        DetectCase{"UTF-8 mark", "\xef\xbb\xbfplain", KanjiCode::Utf8, "UTF"},
        DetectCase{"three-byte UTF-8 from the first byte", "\xe3\x81\x82\xe3\x81\x84 ok",
                   KanjiCode::Utf8, "UTF"},
        DetectCase{"well-formed UTF-8 with a two-byte character is UTF-8",
                   "caf\xc3\xa9 \xe3\x81\x82 ok", KanjiCode::Utf8, "UTF"},
        DetectCase{"one two-byte character, nothing else", "\xc2\xbd\n", KanjiCode::Utf8, "UTF"},
        DetectCase{"one four-byte emoji among ASCII", "ok \xf0\x9f\x98\x80 then.\n",
                   KanjiCode::Utf8, "UTF"},
        DetectCase{"pure ASCII", "Just ASCII text.\r\n", KanjiCode::Ascii, "ASCII"},
        DetectCase{"zero byte at position 1 of a longer file", kAsciiWithZeroAt1,
                   KanjiCode::Binary, "BINARY"},
        DetectCase{"a file of five bytes is never binary", "\0\0\0\0\0"s, KanjiCode::Ascii,
                   "ASCII"},
        DetectCase{"a zero in the last five bytes is not looked at", "abcdef\0xyzw"s,
                   KanjiCode::Ascii, "ASCII"},
        DetectCase{"control byte 0x01 without zero decides nothing", "abc\x01" "defghij",
                   KanjiCode::Ascii, "ASCII"},
        DetectCase{"0xFF without zero", "abc\xff" "defghij", KanjiCode::Sjis, "UnKnown(SJIS?)"},
        DetectCase{"EUC-JP", "\xc6\xfc\xcb\xdc\xb8\xec", KanjiCode::Euc, "EUC"},
        DetectCase{"undecided, settled as EUC-JP by its hiragana", "\xa4\xa2\xa4\xa4\xa4\xa6",
                   KanjiCode::Euc, "EUC"},
        DetectCase{"JIS 1978", "\x1b$@\x30\x21\x1b(J", KanjiCode::Jis78, "JIS78"},
        DetectCase{"empty file", "", KanjiCode::Ascii, "ASCII"}));

TEST(LoadFile, GoldenFilesOfEveryEncodingGiveTheSameLines) {
    const struct {
        const char* file;
        int code;
        const char* name;
    } rows[] = {{"sample.sjis.txt", 5, "SJIS"}, {"sample.euc.txt", 4, "EUC"},
                {"sample.jis.txt", 2, "JIS83"}, {"sample.utf8.txt", 8, "UTF"},
                {"sample.utf16.txt", 7, "Unicode"}};
    LineList reference;
    reference.SetText(GoldenText());
    ASSERT_EQ(reference.Count(), 5u);
    for (const auto& r : rows) {
        TNxFileUnit f;
        LineList lines{"old"};
        ASSERT_TRUE(f.LoadFile(kGolden + r.file, lines)) << r.file;
        EXPECT_EQ(lines, reference) << r.file;
        EXPECT_EQ(f.CodeKind, r.code) << r.file;
        EXPECT_EQ(f.CodeName, r.name) << r.file;
        EXPECT_EQ(f.ReturnName, "CRLF") << r.file;
    }
}

TEST(SaveOperations, WriteTheGoldenBytesOfEveryEncoding) {
    LineList lines;
    lines.SetText(GoldenText());
    const struct {
        CodeType code;
        const char* file;
    } rows[] = {{CodeType::Sjis, "sample.sjis.txt"}, {CodeType::Euc, "sample.euc.txt"},
                {CodeType::Jis, "sample.jis.txt"},   {CodeType::Utf8, "sample.utf8.txt"},
                {CodeType::Unicode, "sample.utf16.txt"}};
    TempDir dir;
    for (const auto& r : rows) {
        TNxFileUnit f;
        f.Save(r.code, dir.File(r.file), lines, ReturnCrLf);
        EXPECT_EQ(ReadAll(dir.File(r.file)), ReadAll(kGolden + r.file)) << r.file;
    }
}

TEST(LoadFile, RefusesABinaryFileAndLeavesTheListAlone) {
    TempDir dir;
    std::string told;
    TNxFileUnit f([&](std::string_view m) { told = m; });
    LineList lines{"keep me"};
    EXPECT_FALSE(f.LoadFile(dir.Write("bin", kAsciiWithZeroAt1), lines));
    EXPECT_EQ(lines.Lines(), (Lines{"keep me"}));
    EXPECT_EQ(f.CodeKind, 1);
    EXPECT_EQ(f.CodeName, "BINARY");
    EXPECT_EQ(told, kBinaryRefusalText);
}

TEST(LoadFile, ReadingDetails) {
    TempDir dir;
    TNxFileUnit f;
    LineList lines;
    // A zero byte past the window: refused rather than read up to the zero.
    lines.SetText("kept");
    EXPECT_FALSE(f.LoadFile(dir.Write("z", std::string(699, 'a') + "\0tail"s), lines));
    EXPECT_EQ(lines.Text(), "kept");
    // A control byte is read as it stands.
    ASSERT_TRUE(f.LoadFile(dir.Write("c", "ab\x01" "cdefgh\nx"), lines));
    EXPECT_EQ(f.CodeName, "ASCII");
    EXPECT_EQ(f.ReturnName, "LF");
    EXPECT_EQ(lines.Lines(), (Lines{"ab\x01" "cdefgh", "x"}));
    // An empty file: no lines, and no break means "CRLF".
    ASSERT_TRUE(f.LoadFile(dir.Write("e", ""), lines));
    EXPECT_EQ(lines.Count(), 0u);
    EXPECT_EQ(f.ReturnKind, 1);
    // UTF-16 without a final unit: the odd byte takes a zero high byte.
    ASSERT_TRUE(f.LoadFile(dir.Write("u", "\xff\xfe" "a\0\r\0\n\0b"s), lines));
    EXPECT_EQ(lines.Lines(), (Lines{"a", "b"}));
    // A missing file raises an error naming it and leaves the list unchanged.
    EXPECT_THROW(f.LoadFile(dir.File("missing"), lines), FileError);
    EXPECT_EQ(lines.Lines(), (Lines{"a", "b"}));
}

TEST(LoadFile, NeverDropsTheTextAfterAZero) {
    // Every file with text after a zero (a zero unit in UTF-16) is refused as binary, wherever
    // the zero lies; the files without one still load.
    const struct {
        const char* what;
        std::string bytes;
        bool loads;
    } rows[] = {
        {"zero at byte 3,011 of 4.6 KB", std::string(3011, 'a') + "\0"s + std::string(1600, 'b'),
         false},
        {"zero in the last five bytes", "abcdef\0xyzw"s, false},
        {"zero as the last byte", std::string(600, 'a') + "\0"s, false},
        {"a file of five zero bytes", "\0\0\0\0\0"s, false},
        {"Shift_JIS with a zero past the window", std::string(600, 'a') + "\x82\xa0\0\x82\xa2"s,
         false},
        {"UTF-8 with a mark and a zero", "\xef\xbb\xbf\xe3\x81\x82\0\xe3\x81\x84"s, false},
        {"UTF-16 with a zero unit inside its text", "\xff\xfe" "a\0\0\0b\0"s, false},
        {"UTF-16 ending in zero units (no text after them)", "\xff\xfe" "a\0\0\0\0\0"s, true},
        {"UTF-16 whose units hold zero bytes", "\xff\xfe" "\x42\x30\0\x4e"s, true},
        {"a zero-free file", std::string(600, 'a'), true},
    };
    TempDir dir;
    for (const auto& r : rows) {
        bool told = false;
        TNxFileUnit f([&](std::string_view) { told = true; });
        LineList lines{"keep me"};
        EXPECT_EQ(f.LoadFile(dir.Write("z", r.bytes), lines), r.loads) << r.what;
        EXPECT_EQ(told, !r.loads) << r.what;
        if (!r.loads) {
            EXPECT_EQ(lines.Lines(), (Lines{"keep me"})) << r.what;
            EXPECT_EQ(f.CodeName, "BINARY") << r.what;
        }
        // The bytes in memory are refused in the same way.
        std::string text;
        EXPECT_EQ(TNxFileUnit().LoadBytesRejoined(r.bytes, "\n", text), r.loads) << r.what;
    }
    // Reading in a named encoding, without detection, refuses by the same rule.
    using Load = bool (TNxFileUnit::*)(const std::string&, LineList&);
    const struct {
        const char* what;
        Load load;
        std::string bytes;
        bool loads;
    } named[] = {
        {"Shift_JIS", &TNxFileUnit::LoadSjis, "\x82\xa0\0\x82\xa2"s, false},
        {"EUC-JP", &TNxFileUnit::LoadEuc, "\xa4\xa2\0\xa4\xa4"s, false},
        {"JIS", &TNxFileUnit::LoadJis, "a\0b"s, false},
        {"UTF-8", &TNxFileUnit::LoadUtf8, "\xe3\x81\x82\0b"s, false},
        {"UTF-16 with a zero unit inside", &TNxFileUnit::LoadUnicode, "\xff\xfe" "a\0\0\0b\0"s,
         false},
        {"UTF-16 whose units hold zero bytes", &TNxFileUnit::LoadUnicode,
         "\xff\xfe" "\x42\x30\0\x4e"s, true},
    };
    for (const auto& r : named) {
        bool told = false;
        TNxFileUnit f([&](std::string_view) { told = true; });
        LineList lines{"keep me"};
        EXPECT_EQ((f.*r.load)(dir.Write("n", r.bytes), lines), r.loads) << r.what;
        EXPECT_EQ(told, !r.loads) << r.what;
        if (!r.loads) {
            EXPECT_EQ(lines.Lines(), (Lines{"keep me"})) << r.what;
        }
    }
}

TEST(DetectFile, ReadsOnWhenTheSampleIsPureAscii) {
    // The first non-ASCII byte comes after the 512-byte window of the UTF-8 test (inside the
    // 2,049-byte sample, at its very end, or after it); the same bytes decide as a file and in
    // memory, and the file loads in the decided encoding.
    for (const std::size_t asciiLength : {600u, 2040u, 3000u}) {
        const std::string ascii(asciiLength, 'a');
        const std::string aiSjis = "\x82\xa0\x82\xa2";         // あい
        const std::string ai = "\xe3\x81\x82\xe3\x81\x84"; // あい in UTF-8
        const struct {
            const char* what;
            std::string tail;
            KanjiCode kind;
            const char* codeName;
            std::string text; // the loaded text after the ASCII, in UTF-8
        } rows[] = {
            {"UTF-8 three-byte", ai, KanjiCode::Utf8, "UTF", ai},
            {"UTF-8 two-byte first", "caf\xc3\xa9 " + ai, KanjiCode::Utf8, "UTF",
             "caf\xc3\xa9 " + ai},
            {"UTF-8 four-byte first", "\xf0\x9f\x98\x80" + ai, KanjiCode::Utf8, "UTF",
             "\xf0\x9f\x98\x80" + ai},
            {"EUC-JP", "\xa4\xa2\xa4\xa4", KanjiCode::Euc, "EUC", ai},
            {"EUC-JP kanji", "\xc6\xfc\xcb\xdc", KanjiCode::Euc, "EUC", "\xe6\x97\xa5\xe6\x9c\xac"},
            {"JIS", "\x1b$B\x24\x22\x24\x24\x1b(B", KanjiCode::Jis83, "JIS83", ai},
            {"Shift_JIS", aiSjis, KanjiCode::Sjis, "SJIS", ai},
            {"a UTF-8 sequence cut by the end of the file", "\xe3\x81\x82\xe3", KanjiCode::Sjis,
             "SJIS", "\xe7\xb8\xba\xe3\x82\x85"}, // 縺ゅ
            {"an escape that designates no kanji set", "\x1b[0m plain", KanjiCode::Ascii, "ASCII",
             "\x1b[0m plain"},
            {"ASCII throughout", "the end", KanjiCode::Ascii, "ASCII", "the end"},
        };
        TempDir dir;
        for (const auto& r : rows) {
            const std::string bytes = ascii + r.tail;
            const std::string where = r.what + " after "s + std::to_string(asciiLength);
            TNxFileUnit f;
            EXPECT_EQ(f.DetectFile(dir.Write("late", bytes)), r.kind) << where;
            EXPECT_EQ(f.CodeName, r.codeName) << where;
            EXPECT_EQ(TNxFileUnit().DetectBytes(bytes), r.kind) << where;
            LineList lines;
            ASSERT_TRUE(f.LoadFile(dir.File("late"), lines)) << where;
            EXPECT_EQ(lines.Text(), ascii + r.text) << where;
        }
    }
    TempDir dir;
    // Far past the sample, across the pieces the file is read in.
    const std::string far = std::string(200'000, 'x') + "\n\xa4\xa2\xa4\xa4";
    EXPECT_EQ(TNxFileUnit().DetectFile(dir.Write("far", far)), KanjiCode::Euc);
    // A zero byte ends the search as it ends the sample: the text is refused on loading.
    TNxFileUnit f;
    const std::string zero = std::string(3000, 'a') + "\0\xe3\x81\x82"s;
    EXPECT_EQ(f.DetectFile(dir.Write("zero", zero)), KanjiCode::Ascii);
    LineList lines;
    EXPECT_FALSE(f.LoadFile(dir.File("zero"), lines));
}

TEST(DetectFile, ReadsOnInAPipeToo) {
    // A pipe can be read only once: the sample and the rest come from the same reading.
    TempDir dir;
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
        const std::string bytes = std::string(100'000, 'a') + "\xa4\xa2\xa4\xa4";
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        if (fd < 0) return;
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (w <= 0) break;
            done += static_cast<std::size_t>(w);
        }
        ::close(fd);
    });
    TNxFileUnit f;
    EXPECT_EQ(f.DetectFile(fifo), KanjiCode::Euc);
    writer.join();
}

TEST(DetectFile, AnEndlessInputIsSampledNotReadToItsEnd) {
    TNxFileUnit f;
    EXPECT_EQ(f.DetectFile("/dev/zero"), KanjiCode::Binary);
}

// n units "a" of UTF-16 little-endian.
std::string Utf16Run(std::size_t n) {
    std::string units;
    for (std::size_t i = 0; i < n; ++i) units += "a\0"s;
    return units;
}

TEST(LoadFile, GivesUpAPipeAsSoonAsItWillBeRefused) {
    // A pipe or device is read to its end before it is decided: /dev/zero was read until memory
    // ran out.  Each pipe here holds 4 MiB; one given up early was read only in part.
    const std::string zeros(4u << 20, '\0');
    const struct {
        const char* what;
        std::string bytes;
        bool loads, early;
    } rows[] = {
        {"a zero first byte, then text", "\0"s + std::string(4u << 20, 'a'), false, true},
        {"a zero in the first piece, then zeros", "abc\0"s + zeros, false, true},
        {"UTF-8 text, then zeros", "\xe6\x97\xa5\xe6\x9c\xac"s + zeros, false, true},
        {"a zero past the first piece, then zeros", std::string(100'000, 'a') + zeros, false,
         true},
        {"UTF-16 units holding zero bytes", "\xff\xfe"s + Utf16Run(1u << 21), true, false},
        {"UTF-16 ending in zero units within its last piece",
         "\xff\xfe"s + Utf16Run(50'000) + "\0\0\0\0"s, true, false},
    };
    for (const auto& r : rows) {
        qm::test::FedPipe pipe(r.bytes);
        bool told = false;
        TNxFileUnit f([&](std::string_view) { told = true; });
        LineList lines{"keep me"};
        EXPECT_EQ(f.LoadFile(pipe.Path(), lines), r.loads) << r.what;
        EXPECT_EQ(told, !r.loads) << r.what;
        EXPECT_EQ(pipe.Written() < r.bytes.size(), r.early) << r.what;
    }
}

TEST(LoadFile, RefusesAHugeFileThatStartsWithAZeroByteWithoutReadingIt) {
    if (qm::test::kAddressSanitizer) GTEST_SKIP() << "the address sanitizer needs more memory";
    TempDir dir;
    const std::string p = dir.Write("sparse", "\0abc"s);
    ASSERT_EQ(::truncate(p.c_str(), 1l << 30), 0); // 1 GiB, mostly holes
    // The child's memory cannot hold the file: reading it whole would fail.
    EXPECT_EQ(qm::test::RunLimited([&] {
                  TNxFileUnit f;
                  LineList lines;
                  return !f.LoadFile(p, lines) && f.CodeName == "BINARY" ? 0 : 1;
              }),
              0);
}

TEST(DetectFile, TellsTheBreakOfUtf16ByItsUnits) {
    const struct {
        std::string bytes;
        const char* returnName;
    } rows[] = {{"\xff\xfe" "\r\0\n\0b\0"s, "CRLF"},
                {"\xff\xfe" "a\0\r\0\n\0b\0"s, "CRLF"},
                {"\xff\xfe" "a\0\r\0b\0\r\0\n\0"s, "CR"},
                {"\xff\xfe" "a\0\n\0b\0"s, "LF"},
                {"\xff\xfe" "\r\x30\n\0"s, "LF"}, // U+300D is no break
                {"\xff\xfe" "a\0b\0"s, "CRLF"}};
    TempDir dir;
    for (const auto& r : rows) {
        TNxFileUnit f;
        EXPECT_EQ(f.DetectFile(dir.Write("u", r.bytes)), KanjiCode::Unicode);
        EXPECT_EQ(f.ReturnName, r.returnName);
        LineList lines;
        ASSERT_TRUE(f.LoadFile(dir.File("u"), lines));
        EXPECT_EQ(f.ReturnName, r.returnName); // loading tells the same break
    }
}

TEST(SaveOperations, MarksBreaksAndEmptyLists) {
    TempDir dir;
    TNxFileUnit f;
    const LineList empty;
    const struct {
        CodeType code;
        std::string bytes;
    } rows[] = {{CodeType::Sjis, ""},
                {CodeType::Jis, ""},
                {CodeType::Euc, ""},
                {CodeType::Utf8, "\xef\xbb\xbf"},
                {CodeType::Unicode, "\xff\xfe"}};
    for (const auto& r : rows) {
        f.Save(r.code, dir.File("empty"), empty, ReturnCrLf);
        EXPECT_EQ(ReadAll(dir.File("empty")), r.bytes);
    }
    f.SaveSjis(dir.File("ab"), LineList{"a", "b"}, ReturnLf);
    EXPECT_EQ(ReadAll(dir.File("ab")), "a\nb\n"); // the last line ends with a break too
    EXPECT_EQ(f.ReturnName, "LF");
    EXPECT_EQ(f.CodeName, "SJIS");
    f.SaveJis(dir.File("j"), LineList{"\xe3\x81\x82"}, ReturnCr); // あ
    EXPECT_EQ(ReadAll(dir.File("j")), "\x1b$B\x24\x22\x1b(B\r");
    EXPECT_EQ(f.CodeName, "JIS83");
}

TEST(SaveOperations, BreaksInsideALineAreNotTakenForTheTextsBreak) {
    // The lines are joined with the chosen break; a CR or LF a line holds stays as it is.
    TempDir dir;
    TNxFileUnit f;
    const LineList lines{"x\ry", "a\nb", "z"};
    const struct {
        int ret;
        std::string bytes;
    } rows[] = {{ReturnLf, "x\ry\na\nb\nz\n"},
                {ReturnCrLf, "x\ry\r\na\nb\r\nz\r\n"},
                {ReturnCr, "x\ry\ra\nb\rz\r"}};
    for (const auto& r : rows) {
        f.SaveSjis(dir.File("mixed"), lines, r.ret);
        EXPECT_EQ(ReadAll(dir.File("mixed")), r.bytes) << r.ret;
    }
}

TEST(SaveOperations, BigTextsWrittenInPiecesEqualTheWholeConversion) {
    // Past the piece size, with lines and as one line without a break (where the pieces end
    // inside the text): the file holds what the whole-text conversion gives.
    TempDir dir;
    std::mt19937 rng(6);
    const std::string chars[] = {"a", "\x82\xa0", "\x95\x5c", "\xb1", "\x82", "\r\n", "\x7f"};
    std::string lines, oneLine;
    while (lines.size() < 2'500'000) lines += chars[rng() % std::size(chars)];
    while (oneLine.size() < 2'500'000) oneLine += chars[rng() % 4];
    // A first line longer than a piece, ending in LF: the file's break is still LF.
    std::string longFirstLine = oneLine + "\nz\n";
    for (const std::string* text : {&lines, &oneLine, &longFirstLine}) {
        for (const CodeType code : {CodeType::Unicode, CodeType::Utf8, CodeType::Sjis,
                                    CodeType::Euc, CodeType::Jis}) {
            TNxFileUnit f, whole;
            f.SaveJoined(code, dir.File("big"), *text);
            ASSERT_EQ(ReadAll(dir.File("big")), whole.EncodeJoined(code, *text))
                << static_cast<int>(code);
            EXPECT_EQ(f.ReturnName, whole.ReturnName) << static_cast<int>(code);
        }
    }
}

// Reading loses nothing; a save in a code that lacks a character writes its best fit, or "?"
// counted in UnmappableWritten.  A "?" of the text itself is not counted.
TEST(SaveOperations, CountsCharactersThatBecameQuestionMarks) {
    TempDir dir;
    const struct {
        const char* what;
        std::string text; // UTF-8
        std::size_t unmappable;
    } rows[] = {
        {"emoji and Hangul", "ok? \xf0\x9f\x98\x80 \xea\xb0\x80", 2},
        {"a replacement character read for a malformed byte", "\xe3\x81\x82\xef\xbf\xbd", 1},
        {"question marks only", "why? how?", 0},
        {"best fits: accents, em dash, wave dash, no-break space",
         "Caf\xc3\xa9 \xe2\x80\x94 \xe3\x80\x9c\xc2\xa0x", 0},
        {"inverted question mark becomes a \"?\" of its own", "\xc2\xbfqu\xc3\xa9?", 0},
        {"Hangul among best fits", "\xc3\xa9\xea\xb0\x80\xe2\x80\x93", 1},
    };
    for (const auto& r : rows) {
        for (const CodeType code : {CodeType::Sjis, CodeType::Euc, CodeType::Jis}) {
            TNxFileUnit f;
            f.Save(code, dir.File("q"), LineList{r.text}, ReturnCrLf);
            EXPECT_EQ(f.UnmappableWritten, r.unmappable) << r.what << " " << EncodingName(code);
        }
        for (const CodeType code : {CodeType::Utf8, CodeType::Unicode}) {
            TNxFileUnit f;
            f.Save(code, dir.File("q"), LineList{r.text}, ReturnCrLf);
            EXPECT_EQ(f.UnmappableWritten, 0u) << r.what << " " << EncodingName(code);
        }
    }
}

TEST(SaveOperations, JisRoundTripTurnsHalfWidthKatakanaFullWidth) {
    TempDir dir;
    TNxFileUnit f;
    f.SaveJis(dir.File("k"), LineList{"\xef\xbd\xb6\xef\xbe\x9e\xef\xbd\xb1 and \xe6\x97\xa5"},
              ReturnCrLf); // ｶﾞｱ and 日
    LineList back;
    ASSERT_TRUE(f.LoadFile(dir.File("k"), back));
    EXPECT_EQ(f.CodeName, "JIS83");
    EXPECT_EQ(back.Lines(), (Lines{"\xe3\x82\xac\xe3\x82\xa2 and \xe6\x97\xa5"})); // ガア and 日
}

TEST(SaveOperations, AFailedSaveKeepsTheRecordedKindAndTheFile) {
    TempDir dir;
    TNxFileUnit f;
    f.SaveEuc(dir.File("ok"), LineList{"x"}, ReturnLf);
    EXPECT_THROW(f.SaveUtf8(dir.File("no/such/dir"), LineList{"x"}, ReturnCr), FileError);
    EXPECT_EQ(f.CodeName, "EUC");
    EXPECT_EQ(f.ReturnName, "LF");
}

// Every field stays as it was when a save fails, the count of characters written as "?" too,
// even when the failing producer read another file through the same object.
TEST(SaveOperations, AFailedSaveKeepsEveryField) {
    TempDir dir;
    TNxFileUnit f;
    f.SaveSjis(dir.File("emoji"), LineList{"a\xF0\x9F\x98\x80"}, ReturnLf); // 😀 becomes "?"
    ASSERT_EQ(f.UnmappableWritten, 1u);
    const auto read = [&](const ByteSink& sink) {
        LineList other;
        f.LoadFile(dir.Write("plain", "b\r"), other); // records ASCII, CR, nothing lost
        sink("x");
        throw std::runtime_error("stopped");
    };
    EXPECT_THROW(f.SavePieces(CodeType::Euc, dir.File("out"), read), std::runtime_error);
    EXPECT_EQ(f.UnmappableWritten, 1u);
    EXPECT_EQ(f.CodeName, "SJIS");
    EXPECT_EQ(f.ReturnName, "LF");
}

} // namespace
