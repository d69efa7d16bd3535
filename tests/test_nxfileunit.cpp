// Tests of the text-file object: detection order, reading, writing and the recorded kinds.
#include "textio/NxFileUnit.h"

#include "textio/FileBytes.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <random>

using namespace qm;
using qm::test::ReadAll;
using qm::test::TempDir;
using namespace std::string_literals;

namespace {

using Lines = std::vector<std::string>;

const std::string kGolden = QM_TEST_DATA_DIR "/golden/";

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
        DetectCase{"a two-byte UTF-8 character sends it to the Japanese detector",
                   "caf\xc3\xa9 \xe3\x81\x82 ok", KanjiCode::Sjis, "SJIS"},
        DetectCase{"pure ASCII", "Just ASCII text.\r\n", KanjiCode::Ascii, "ASCII"},
        DetectCase{"zero byte at position 1 of a longer file", kAsciiWithZeroAt1,
                   KanjiCode::Binary, "BINARY"},
        DetectCase{"a file of five bytes is never binary", "\0\0\0\0\0"s, KanjiCode::Ascii,
                   "ASCII"},
        DetectCase{"a zero in the last five bytes is not looked at", "abcdef\0xyzw"s,
                   KanjiCode::Ascii, "ASCII"},
        DetectCase{"control byte 0x01 without zero", "abc\x01" "defghij",
                   KanjiCode::Sjis, "UnKnown(SJIS?)"},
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
    reference.SetText(ReadFileBytes(kGolden + "sample.sjis.txt"));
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
    lines.SetText(ReadFileBytes(kGolden + "sample.sjis.txt"));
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
    // The text ends at its first zero byte, past the window.
    ASSERT_TRUE(f.LoadFile(dir.Write("z", std::string(699, 'a') + "\0tail"s), lines));
    EXPECT_EQ(lines.Text(), std::string(699, 'a'));
    // A control byte: detected as "UnKnown(SJIS?)", read as Shift_JIS.
    ASSERT_TRUE(f.LoadFile(dir.Write("c", "ab\x01" "cdefgh\nx"), lines));
    EXPECT_EQ(f.CodeName, "SJIS");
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
    f.SaveJis(dir.File("j"), LineList{"\x82\xa0"}, ReturnCr);
    EXPECT_EQ(ReadAll(dir.File("j")), "\x1b$B\x24\x22\x1b(J\r");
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
    for (const std::string* text : {&lines, &oneLine}) {
        for (const CodeType code : {CodeType::Unicode, CodeType::Utf8}) {
            TNxFileUnit f;
            f.SaveJoined(code, dir.File("big"), *text);
            ASSERT_EQ(ReadAll(dir.File("big")), TNxFileUnit().EncodeJoined(code, *text))
                << static_cast<int>(code);
        }
    }
}

TEST(LoadFile, CountsCharactersThatBecameQuestionMarks) {
    TempDir dir;
    TNxFileUnit f;
    LineList lines;
    const struct {
        const char* what;
        std::string bytes;
        std::size_t unmappable;
    } rows[] = {
        {"UTF-8 emoji and Hangul", "\xef\xbb\xbfok? \xf0\x9f\x98\x80 \xea\xb0\x80", 2},
        {"UTF-8 malformed byte", "\xef\xbb\xbf\xe3\x81\x82\xff", 1},
        {"UTF-8 question marks only", "\xef\xbb\xbfwhy? how?", 0},
        {"UTF-16 emoji (a surrogate pair)", "\xff\xfe?\0=\0\x3d\xd8\x00\xde"s, 1},
        {"UTF-8 best fits: accents, em dash, wave dash, no-break space",
         "\xef\xbb\xbf" "Caf\xc3\xa9 \xe2\x80\x94 \xe3\x80\x9c\xc2\xa0x", 0},
        {"UTF-8 inverted question mark becomes a \"?\" of its own",
         "\xef\xbb\xbf\xc2\xbfqu\xc3\xa9?", 0},
        {"UTF-16 best fits: minus sign, cent sign", "\xff\xfe\x12\x22\xa2\x00"s, 0},
        {"UTF-16 Hangul among best fits", "\xff\xfe\xe9\x00\x00\xac\x13\x20"s, 1},
        {"Shift_JIS holds no such characters", "\x82\xa0?", 0},
    };
    for (const auto& r : rows) {
        ASSERT_TRUE(f.LoadFile(dir.Write("q", r.bytes), lines)) << r.what;
        EXPECT_EQ(f.Unmappable, r.unmappable) << r.what;
    }
}

TEST(SaveOperations, JisRoundTripTurnsHalfWidthKatakanaFullWidth) {
    TempDir dir;
    TNxFileUnit f;
    f.SaveJis(dir.File("k"), LineList{"\xb6\xde\xb1 and \x93\xfa"}, ReturnCrLf); // ｶﾞｱ and 日
    LineList back;
    ASSERT_TRUE(f.LoadFile(dir.File("k"), back));
    EXPECT_EQ(f.CodeName, "JIS83");
    EXPECT_EQ(back.Lines(), (Lines{"\x83\x4b\x83\x41 and \x93\xfa"})); // ガア and 日
}

TEST(SaveOperations, AFailedSaveKeepsTheRecordedKindAndTheFile) {
    TempDir dir;
    TNxFileUnit f;
    f.SaveEuc(dir.File("ok"), LineList{"x"}, ReturnLf);
    EXPECT_THROW(f.SaveUtf8(dir.File("no/such/dir"), LineList{"x"}, ReturnCr), FileError);
    EXPECT_EQ(f.CodeName, "EUC");
    EXPECT_EQ(f.ReturnName, "LF");
}

} // namespace
