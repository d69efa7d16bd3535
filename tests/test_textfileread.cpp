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

// One sample for both tests that loop over the table: its bytes are read from a file and from
// memory, and the detection test feeds the same bytes to both detectors. A new row is therefore
// checked by both tests.
struct ReadRow {
    const char* what;
    std::string bytes;
    std::string text; // UTF-8, with every break LF
    KanjiCode kind;
    const char* kindName;
    // The break that comes first in the bytes, not the most frequent one: "a\rb\r\nc\n" gives Cr.
    // Bytes with no break at all, such as "abc", give CrLf.
    LineBreak firstBreak;
};

// What a file's encoding cannot say becomes U+FFFD (EF BF BD); nothing else is lost.
const ReadRow kReadRows[] = {
    {"ASCII without a break", "abc", "abc", KanjiCode::Ascii, "ASCII", LineBreak::CrLf},
    {"mixed breaks become LF", "a\rb\r\nc\n", "a\nb\nc\n", KanjiCode::Ascii, "ASCII",
     LineBreak::Cr},
    {"Shift_JIS", "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\r\n", // あいうえお
     "\xe3\x81\x82\xe3\x81\x84\xe3\x81\x86\xe3\x81\x88\xe3\x81\x8a\n", KanjiCode::Sjis, "SJIS",
     LineBreak::CrLf},
    {"Shift_JIS lone lead byte before a break, half-width katakana",
     "\x82\xa0\x82\r\n\xb1\x82\xa0\x82\xa2\x82\xa4\x82\xa6", // あ? ｱあいうえ
     "\xe3\x81\x82\xef\xbf\xbd\n\xef\xbd\xb1\xe3\x81\x82\xe3\x81\x84\xe3\x81\x86\xe3\x81\x88",
     KanjiCode::Sjis, "SJIS", LineBreak::CrLf},
    {"UTF-8 with its mark", "\xEF\xBB\xBF\xE3\x81\x82\n", "\xE3\x81\x82\n", KanjiCode::Utf8, "UTF",
     LineBreak::Lf},
    {"UTF-8 emoji kept", "a\xF0\x9F\x98\x80\n", "a\xF0\x9F\x98\x80\n", KanjiCode::Utf8, "UTF",
     LineBreak::Lf},
    {"UTF-8 ill-formed pieces, each one U+FFFD", "\xEF\xBB\xBF\xC3\xA9\xE3\x81\xFFx\xED\xA0\x80",
     "\xC3\xA9\xEF\xBF\xBD\xEF\xBF\xBDx\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", KanjiCode::Utf8, "UTF",
     LineBreak::CrLf},
    {"UTF-8 without a mark, one two-byte character", "na\xc3\xafve\n", "na\xc3\xafve\n",
     KanjiCode::Utf8, "UTF", LineBreak::Lf},
    {"UTF-16 with its mark", "\xFF\xFE" "a\0\r\0\n\0b\0"s, "a\nb", KanjiCode::Unicode, "Unicode",
     LineBreak::CrLf},
    {"UTF-16 surrogate pair and a lone surrogate", "\xFF\xFE\x3d\xd8\x00\xde\x3d\xd8z\0"s,
     "\xF0\x9F\x98\x80\xEF\xBF\xBDz", KanjiCode::Unicode, "Unicode", LineBreak::CrLf},
    {"ISO-2022-JP", "\x1b$B$\"\x1b(B\r", "\xe3\x81\x82\n", KanjiCode::Jis83, "JIS83",
     LineBreak::Cr},
};

TEST(ReadTextFile, GivesTheTextAndWhatWasFound) {
    TempDir dir;
    for (const auto& r : kReadRows) {
        // The LF is passed explicitly because the expected texts are written with LF; without the
        // argument the breaks would come out as CR LF.
        const TextRead read = ReadTextFile(dir.Write("t", r.bytes), "\n");
        EXPECT_EQ(read.text, r.text) << r.what;
        EXPECT_EQ(read.kind, r.kind) << r.what;
        // Compared as C strings, since EXPECT_EQ on two char pointers would compare addresses.
        EXPECT_STREQ(read.kindName, r.kindName) << r.what;
        // Describes the source bytes, not the returned text: the mixed-breaks row reports Cr
        // although its text holds only LF.
        EXPECT_EQ(read.firstBreak, r.firstBreak) << r.what;
        // The bytes held already read the same.
        EXPECT_EQ(ReadTextBytes(r.bytes, "\n").text, r.text) << r.what;
    }
}

TEST(ReadTextFile, BreaksAsAskedOrAsTheyStand) {
    TempDir dir;
    // One lone CR and one lone LF, so each call below shows whether both kinds are rewritten or
    // left alone.
    const std::string path = dir.Write("t", "a\rb\nc");
    EXPECT_EQ(ReadTextFile(path).text, "a\r\nb\r\nc"); // CR LF unless told otherwise
    EXPECT_EQ(ReadTextFile(path, "\r").text, "a\rb\rc");
    EXPECT_EQ(ReadTextFile(path, {}).text, "a\rb\nc"); // an empty break keeps them
}

TEST(ReadTextFile, RefusesBinaryAndFailsOnAMissingFile) {
    TempDir dir;
    const struct {
        const char* what;
        // The literals need the s suffix: built from a plain char pointer, the string would end at
        // its first zero byte and the row would test nothing.
        std::string bytes;
    } refused[] = {
        {"a zero byte in the window", "a\0bcdefgh"s},
        {"text after a zero byte", std::string(700, 'a') + "\0tail"s},
        {"UTF-16 text after a zero unit", "\xFF\xFE" "a\0\0\0b\0"s},
    };
    for (const auto& r : refused) {
        // Caught by hand instead of with EXPECT_THROW because the message is checked too. If the
        // read returns, ADD_FAILURE records it and the loop goes on to the next row.
        try {
            ReadTextFile(dir.Write("b", r.bytes));
            ADD_FAILURE() << r.what << ": not refused";
        } catch (const BinaryFileRefused& e) {
            EXPECT_STREQ(e.what(), kBinaryRefusalText) << r.what;
        }
        EXPECT_THROW(ReadTextBytes(r.bytes), BinaryFileRefused) << r.what;
    }
    // File only names a path here; nothing is written under it, so opening fails with FileError
    // rather than a refusal.
    EXPECT_THROW(ReadTextFile(dir.File("missing")), FileError);
}

TEST(ReadTextFileAs, ReadsTheNamedEncodingWithoutDetection) {
    TempDir dir;
    // EUC-JP あ read as EUC-JP, though the detector might think otherwise of two bytes.
    const TextRead read = ReadTextFileAs(KanjiCode::Euc, dir.Write("e", "\xa4\xa2\n"), "\n");
    EXPECT_EQ(read.text, "\xe3\x81\x82\n");
    EXPECT_EQ(read.kind, KanjiCode::Euc);
    // Naming the encoding skips detection only; the first break is still looked for and reported.
    EXPECT_EQ(read.firstBreak, LineBreak::Lf);
    // A named encoding does not lift the binary check: the zero byte between a and b is still
    // refused.
    EXPECT_THROW(ReadTextFileAs(KanjiCode::Sjis, dir.Write("z", "a\0b"s)), BinaryFileRefused);
}

TEST(DetectTextKind, TheFileAndTheBytesAgree) {
    TempDir dir;
    for (const auto& r : kReadRows) {
        // The two results are compared with each other, not with the row's expected kind; the
        // expected values are checked in GivesTheTextAndWhatWasFound.
        const TextKind bytes = DetectTextKind(r.bytes);
        const TextKind file = DetectFileKind(dir.Write("d", r.bytes));
        EXPECT_EQ(bytes.kind, file.kind) << r.what;
        EXPECT_STREQ(bytes.name, file.name) << r.what;
        EXPECT_EQ(bytes.firstBreak, file.firstBreak) << r.what;
    }
}

} // namespace
