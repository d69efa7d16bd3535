// Tests of reading a text file into the program's text with what was found.
#include "textio/TextFileRead.h"

#include "textio/FileBytes.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

using namespace qm;
using qm::test::TempDir;
using namespace std::string_literals;

namespace {

struct ReadRow {
    const char* what;
    std::string bytes;
    std::string text; // with every break LF
    KanjiCode kind;
    const char* kindName;
    LineBreak firstBreak;
    std::size_t unmappable;
};

const ReadRow kReadRows[] = {
    {"ASCII without a break", "abc", "abc", KanjiCode::Ascii, "ASCII", LineBreak::CrLf, 0},
    {"mixed breaks become LF", "a\rb\r\nc\n", "a\nb\nc\n", KanjiCode::Ascii, "ASCII",
     LineBreak::Cr, 0},
    {"Shift_JIS", "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\r\n", // あいうえお
     "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\n", KanjiCode::Sjis, "SJIS", LineBreak::CrLf, 0},
    {"UTF-8 with its mark", "\xEF\xBB\xBF\xE3\x81\x82\n", "\x82\xa0\n", KanjiCode::Utf8, "UTF",
     LineBreak::Lf, 0},
    {"UTF-8 with a character that became ?", "a\xF0\x9F\x98\x80\n", "a?\n", KanjiCode::Utf8,
     "UTF", LineBreak::Lf, 1},
    {"UTF-16 with its mark", "\xFF\xFE" "a\0\r\0\n\0b\0"s, "a\nb", KanjiCode::Unicode, "Unicode",
     LineBreak::CrLf, 0},
    {"ISO-2022-JP", "\x1b$B$\"\x1b(B\r", "\x82\xa0\n", KanjiCode::Jis83, "JIS83", LineBreak::Cr,
     0},
};

TEST(ReadTextFile, GivesTheTextAndWhatWasFound) {
    TempDir dir;
    for (const auto& r : kReadRows) {
        const TextRead read = ReadTextFile(dir.Write("t", r.bytes), "\n");
        EXPECT_EQ(read.text, r.text) << r.what;
        EXPECT_EQ(read.kind, r.kind) << r.what;
        EXPECT_STREQ(read.kindName, r.kindName) << r.what;
        EXPECT_EQ(read.firstBreak, r.firstBreak) << r.what;
        EXPECT_EQ(read.unmappable, r.unmappable) << r.what;
        // The bytes held already read the same.
        EXPECT_EQ(ReadTextBytes(r.bytes, "\n").text, r.text) << r.what;
    }
}

TEST(ReadTextFile, BreaksAsAskedOrAsTheyStand) {
    TempDir dir;
    const std::string path = dir.Write("t", "a\rb\nc");
    EXPECT_EQ(ReadTextFile(path).text, "a\r\nb\r\nc"); // CR LF unless told otherwise
    EXPECT_EQ(ReadTextFile(path, "\r").text, "a\rb\rc");
    EXPECT_EQ(ReadTextFile(path, {}).text, "a\rb\nc"); // an empty break keeps them
}

TEST(ReadTextFile, RefusesBinaryAndFailsOnAMissingFile) {
    TempDir dir;
    const struct {
        const char* what;
        std::string bytes;
    } refused[] = {
        {"a zero byte in the window", "a\0bcdefgh"s},
        {"text after a zero byte", std::string(700, 'a') + "\0tail"s},
        {"UTF-16 text after a zero unit", "\xFF\xFE" "a\0\0\0b\0"s},
    };
    for (const auto& r : refused) {
        try {
            ReadTextFile(dir.Write("b", r.bytes));
            ADD_FAILURE() << r.what << ": not refused";
        } catch (const BinaryFileRefused& e) {
            EXPECT_STREQ(e.what(), kBinaryRefusalText) << r.what;
        }
        EXPECT_THROW(ReadTextBytes(r.bytes), BinaryFileRefused) << r.what;
    }
    EXPECT_THROW(ReadTextFile(dir.File("missing")), FileError);
}

TEST(ReadTextFileAs, ReadsTheNamedEncodingWithoutDetection) {
    TempDir dir;
    // EUC-JP あ read as EUC-JP, though the detector might think otherwise of two bytes.
    const TextRead read = ReadTextFileAs(KanjiCode::Euc, dir.Write("e", "\xa4\xa2\n"), "\n");
    EXPECT_EQ(read.text, "\x82\xa0\n");
    EXPECT_EQ(read.kind, KanjiCode::Euc);
    EXPECT_EQ(read.firstBreak, LineBreak::Lf);
    EXPECT_THROW(ReadTextFileAs(KanjiCode::Sjis, dir.Write("z", "a\0b"s)), BinaryFileRefused);
}

TEST(DetectTextKind, TheFileAndTheBytesAgree) {
    TempDir dir;
    for (const auto& r : kReadRows) {
        const TextKind bytes = DetectTextKind(r.bytes);
        const TextKind file = DetectFileKind(dir.Write("d", r.bytes));
        EXPECT_EQ(bytes.kind, file.kind) << r.what;
        EXPECT_STREQ(bytes.name, file.name) << r.what;
        EXPECT_EQ(bytes.firstBreak, file.firstBreak) << r.what;
    }
}

} // namespace
