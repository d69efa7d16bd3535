// Characters that code page 932 lacks through the core: reading, dividing, the writers, saving.
#include "divide/DivideText.h"
#include "synth/PlainWriters.h"
#include "synth/TmxWriter.h"
#include "textio/NxFileUnit.h"

#include <gtest/gtest.h>

#include <string>

using namespace qm;
using namespace std::string_literals;

namespace {

// Sends one table of texts through three stages: loading from marked UTF-8 and UTF-16 bytes,
// dividing and pairing in memory, and encoding for a save. The text of a row is both input and
// expected result, because the first two stages must hand it back unchanged; the last is compared
// with the row's byte strings. A new case therefore needs a row and no new test. The count in lost
// is used for the three Japanese codes, while the Unicode saves expect 0.
struct BeyondRow {
    const char* what;
    std::string text;  // UTF-8, as the program holds it
    // Needs the s suffix on its literals: the emoji is the pair D83D DE00, stored as 3D D8 00 DE,
    // and a plain literal would end at the zero byte.
    std::string utf16; // UTF-16 little-endian, without the mark
    std::string sjis, euc, jis;
    std::size_t lost; // "?" written in Shift_JIS, EUC-JP and JIS alike
};

// Unicode saves keep every character; the others write the best fit or "?".
const BeyondRow kRows[] = {
    {"an emoji (outside the BMP)", "\xf0\x9f\x98\x80", "\x3d\xd8\x00\xde"s, "?", "?", "?", 1},
    {"a kanji outside the BMP", "\xf0\xa0\xae\xb7", "\x42\xd8\xb7\xdf"s, "?", "?", "?", 1},
    {"Hangul", "\xed\x95\x9c\xea\xb5\xad", "\x5c\xd5\x6d\xad"s, "??", "??", "??", 2},
    {"Cyrillic letters beyond code page 932", "\xd1\x97 \xd2\x91", "\x57\x04 \0\x91\x04"s, "? ?",
     "? ?", "? ?", 2},
    {"accented Latin: the letter without its accent", "\xc3\xa9 \xc5\x91", "\xe9\0 \0\x51\x01"s,
     "e o", "e o", "e o", 0},
    {"a combining mark leaves its letter", "e\xcc\x81", "e\0\x01\x03"s, "e", "e", "e", 0},
    {"the em dash takes the horizontal bar", "a\xe2\x80\x94" "b", "a\0\x14\x20" "b\0"s,
     "a\x81\x5c" "b", "a\xa1\xbd" "b", "a\x1b$B!=\x1b(B" "b", 0},
    // Small forms of & < > would need escaping in TMX: their full-width forms stand in.
    {"small ampersand and less-than", "\xef\xb9\xa0\xef\xb9\xa4", "\x60\xfe\x64\xfe"s,
     "\x81\x95\x81\x83", "\xa1\xf5\xa1\xe3", "\x1b$B!u!c\x1b(B", 0},
};

TEST(BeyondCodePage932, ReadingKeepsEveryCharacter) {
    for (const auto& r : kRows) {
        for (const std::string& file : {"\xef\xbb\xbf" + r.text, "\xff\xfe" + r.utf16}) {
            TNxFileUnit f;
            LineList lines;
            // The line end has to be in the file's own encoding; a first byte of FF tells the
            // UTF-16 form from the UTF-8 one, which starts with EF.
            ASSERT_TRUE(f.LoadBytes(file + (file[0] == '\xff' ? "\r\0\n\0"s : "\r\n"s), lines))
                << r.what;
            EXPECT_EQ(lines.Lines(), (std::vector<std::string>{r.text})) << r.what;
        }
    }
}

TEST(BeyondCodePage932, DividingAndTheWritersKeepEveryCharacter) {
    const std::string maru = "\xe3\x80\x82"; // 。
    for (const auto& r : kRows) {
        LineList divided;
        // Both calls add to the same list: the B delimiters cut after the maru and leave ". "
        // whole, then the A delimiters cut after ". " and keep its space.
        DivideText(r.text + maru + r.text + ". " + r.text, divided, DefaultDelimitersB(), false);
        DivideText(r.text + ". " + r.text, divided, DefaultDelimitersA(), false);
        EXPECT_EQ(divided.Lines(), (std::vector<std::string>{r.text + maru, r.text + ". " + r.text,
                                                             r.text + ". ", r.text}))
            << r.what;
        // The x makes the sides differ, so a writer that swapped them or wrote one twice would
        // fail.
        const LineList a{r.text}, b{"x" + r.text};
        LineList vertical, horizontal, tmx;
        WriteVertical(a, b, {}, vertical);
        WriteHorizontal(a, b, {}, " /// ", horizontal);
        WriteTmx(a, b, {}, {}, [] { return "20240305T140709Z"s; }, tmx);
        EXPECT_EQ(vertical.Text(), r.text + "\r\nx" + r.text + "\r\n") << r.what;
        EXPECT_EQ(horizontal.Text(), r.text + " /// x" + r.text + "\r\n") << r.what;
        EXPECT_NE(tmx.Text().find("<seg>" + r.text + "</seg>"), std::string::npos) << r.what;
        EXPECT_NE(tmx.Text().find("<seg>x" + r.text + "</seg>"), std::string::npos) << r.what;
    }
}

TEST(BeyondCodePage932, SavingWritesEachCodesForm) {
    for (const auto& r : kRows) {
        const struct {
            CodeType code;
            std::string bytes;
            std::size_t lost;
        } saves[] = {{CodeType::Utf8, "\xef\xbb\xbf" + r.text, 0},
                     {CodeType::Unicode, "\xff\xfe" + r.utf16, 0},
                     {CodeType::Sjis, r.sjis, r.lost},
                     {CodeType::Euc, r.euc, r.lost},
                     {CodeType::Jis, r.jis, r.lost}};
        for (const auto& s : saves) {
            TNxFileUnit f;
            // In the em dash row, EUC-JP A1 BD less 0x80 a byte is 21 3D, the "!=" between the JIS
            // escapes.
            EXPECT_EQ(f.EncodeJoined(s.code, r.text), s.bytes)
                << r.what << " in " << EncodingName(s.code);
            EXPECT_EQ(f.UnmappableWritten, s.lost) << r.what << " in " << EncodingName(s.code);
        }
    }
}

} // namespace
