// Tests of the ini text layer: reading values and numbers, writing in place, keeping unknown
// lines, line breaks, UTF-8 texts with their exact copies, and the pane records of hexadecimal
// lines.
#include "settings/IniDocument.h"
#include "settings/IniText.h"
#include "settings/PaneRecord.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace qm;
using namespace std::string_literals;

namespace {

struct ReadCase {
    const char* name;
    std::string file;
    const char* section;
    const char* key;
    std::optional<std::string> value; // nothing: missing
};

class IniRead : public testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, GivesTheValueAsTheProfileReaderDoes) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(TIniDocument(c.file).Read(c.section, c.key), c.value);
}

const std::string kLong(2048, 'x');

INSTANTIATE_TEST_SUITE_P(
    Values, IniRead,
    testing::Values(
        // Blanks around the value go; the outer pair of double quotes too, keeping inner blanks.
        ReadCase{"Quoted", "[Setting]\nEdit1=  \". \"  \n", "Setting", "Edit1", ". "},
        // Single quotes count as well.
        ReadCase{"SingleQuoted", "[S]\nk=' a '\n", "S", "k", " a "},
        // Only the outermost pair goes: the stored form of a quotation mark and a blank.
        ReadCase{"InnerQuote", "[S]\nEdit4=\"\" \"\n", "S", "Edit4", "\" "},
        // Different marks at the ends are kept.
        ReadCase{"MixedQuotes", "[S]\nk=\"a'\n", "S", "k", "\"a'"},
        // A single quotation mark is too short to be a pair.
        ReadCase{"LoneQuote", "[S]\nk=\"\n", "S", "k", "\""},
        // An emptied box reads back empty.
        ReadCase{"EmptyQuotes", "[S]\nEdit3=\"\"\n", "S", "Edit3", ""},
        // Unquoted text loses its blanks.
        ReadCase{"Unquoted", "[S]\nID= X \n", "S", "ID", "X"},
        // The value starts after the first "=".
        ReadCase{"SecondEquals", "[S]\nk=a=b\n", "S", "k", "a=b"},
        // Names match without regard to case, and blanks around them are ignored.
        ReadCase{"CaseOfNames", "[ sIzE ]\n  mainstate = 1\n", "Size", "MainState", "1"},
        // CR LF files read as LF files do.
        ReadCase{"CrLf", "[S]\r\nk=v\r\n[T]\r\nk=w\r\n", "T", "k", "w"},
        // A file saved with a UTF-8 mark is read as if it had none.
        ReadCase{"Utf8Mark", "\xef\xbb\xbf[Size]\r\nMainState=1\r\n", "Size", "MainState", "1"},
        // CR alone breaks lines too.
        ReadCase{"CrOnly", "[S]\rk=v\r[T]\rk=w\r", "T", "k", "w"},
        // A value ends at a zero byte, as the text a profile reader hands back does.
        ReadCase{"ZeroByte", "[Setting]\nEdit1=\".\0 \"\n"s, "Setting", "Edit1",
                 "."},
        // A last line without a break still counts.
        ReadCase{"NoLastBreak", "[S]\nk=v", "S", "k", "v"},
        // The first of two equal keys wins.
        ReadCase{"Repeated", "[S]\nk=1\nK=2\n", "S", "k", "1"},
        // A key of another section, or before any section, is not this section's key.
        ReadCase{"OtherSection", "k=0\n[A]\nk=1\n[B]\nj=2\n", "B", "k", std::nullopt},
        ReadCase{"MissingSection", "[A]\nk=1\n", "B", "k", std::nullopt},
        // A value of 2,048 bytes is read as its first 2,047.
        ReadCase{"Long", "[S]\nk=" + kLong + "\n", "S", "k", kLong.substr(0, 2047)},
        // A double-byte character across the limit is left out whole.
        ReadCase{"LongJapanese", "[S]\nk=" + kLong.substr(0, 2046) + "\x81\x42\n", "S", "k",
                 kLong.substr(0, 2046)},
        // The second byte of a double-byte character is not folded like a letter ("ａ" and "Ａ"
        // differ only there).
        ReadCase{"JapaneseName", "[S]\n\x82\x81=1\n", "S", "\x82\x61", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct NumberCase {
    const char* name;
    const char* text;
    int value; // with -7 as the default
};

class IniInteger : public testing::TestWithParam<NumberCase> {};

TEST_P(IniInteger, ReadsDecimalAndHexadecimalOrGivesTheDefault) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(TIniDocument(std::string("[S]\nn=") + c.text + "\n").ReadInteger("S", "n", -7),
              c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Values, IniInteger,
    testing::Values(NumberCase{"Decimal", "566", 566},             // as written
                    NumberCase{"Negative", "-200", -200},          // a left edge off the screen
                    NumberCase{"MinusOne", "-1", -1},              // read as it is; callers skip it
                    NumberCase{"Plus", "+7", 7},                   // an explicit sign
                    NumberCase{"Blanks", "  12  ", 12},            // trimmed first
                    NumberCase{"Quoted", "\"5\"", 5},              // unquoted first
                    NumberCase{"Hex0x", "0x1F", 31},               // C form
                    NumberCase{"Hex0X", "0XfF", 255},              // either case
                    NumberCase{"HexDollar", "$10", 16},            // Pascal form
                    NumberCase{"HexAllOnes", "$FFFFFFFF", -1},     // 32 bits, two's complement
                    NumberCase{"HexTooBig", "0x100000000", -7},    // beyond 32 bits
                    NumberCase{"HexNoDigits", "0x", -7},           // a prefix alone
                    NumberCase{"DollarAlone", "$", -7},            // likewise
                    NumberCase{"SignedHex", "-0x5", -7},           // a sign only for decimals
                    NumberCase{"Letters", "abc", -7},              // not a number
                    NumberCase{"Trailing", "12abc", -7},           // not wholly a number
                    NumberCase{"Empty", "", -7},                   // nothing
                    NumberCase{"SignAlone", "-", -7},              // nothing after the sign
                    NumberCase{"Largest", "2147483647", 2147483647},  // top of the range
                    NumberCase{"Smallest", "-2147483648", INT32_MIN}, // bottom of the range
                    NumberCase{"Overflow", "2147483648", -7}),        // one past the top
    [](const auto& info) { return std::string(info.param.name); });

struct WriteCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value; // nullptr: delete the key
    std::string after;
};

class IniWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(IniWrite, ChangesOnlyItsLine) {
    const WriteCase& c = GetParam();
    TIniDocument ini(c.before);
    if (c.value)
        ini.WriteString(c.section, c.key, c.value);
    else
        ini.DeleteKey(c.section, c.key);
    EXPECT_EQ(ini.Bytes(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, IniWrite,
    testing::Values(
        // A missing file gets its section.
        WriteCase{"NewFile", "", "Size", "MainState", "0", "[Size]\nMainState=0\n"},
        // An existing key is replaced where it stands, under the program's spelling.
        WriteCase{"InPlace", "[Size]\nmainstate=1\nMainWidth=9\n", "Size", "MainState", "0",
                  "[Size]\nMainState=0\nMainWidth=9\n"},
        // A new key goes after the section's last line, before the blank line that ends it.
        WriteCase{"NewKey", "[A]\nx=1\n\n[B]\ny=2\n", "A", "z", "3", "[A]\nx=1\nz=3\n\n[B]\ny=2\n"},
        // A new section goes at the end, after a blank line.
        WriteCase{"NewSection", "[A]\nx=1\n", "B", "y", "2", "[A]\nx=1\n\n[B]\ny=2\n"},
        // Comments, odd lines and unknown keys stay byte for byte, Shift_JIS and all.
        WriteCase{"UnknownLines",
                  "; mine\n[Size]\nWho=\x82\xa0 \n  odd line \nMainState=1\n[Mine]\nk = v \n",
                  "Size", "MainState", "0",
                  "; mine\n[Size]\nWho=\x82\xa0 \n  odd line \nMainState=0\n[Mine]\nk = v \n"},
        // A CR LF file stays CR LF, the new line too.
        WriteCase{"CrLf", "[A]\r\nx=1\r\n", "A", "y", "2", "[A]\r\nx=1\r\ny=2\r\n"},
        // The UTF-8 mark and CR alone are kept, and the key is found where it stands instead
        // of being added in a section of its own.
        WriteCase{"Utf8Mark", "\xef\xbb\xbf[Size]\r\nMainState=1\r\n", "Size", "MainState", "0",
                  "\xef\xbb\xbf[Size]\r\nMainState=0\r\n"},
        WriteCase{"CrOnly", "[A]\rx=1\r", "A", "x", "2", "[A]\rx=2\r"},
        // Values are stored unchanged: no quotation marks are added, blanks stay.
        WriteCase{"Unchanged", "", "S", "ID", " X ", "[S]\nID= X \n"},
        // Deleting removes the one line.
        WriteCase{"Delete", "[A]\nx=1\ny=2\n", "A", "X", nullptr, "[A]\ny=2\n"},
        // Deleting a missing key changes nothing.
        WriteCase{"DeleteMissing", "[A]\nx=1\n", "B", "x", nullptr, "[A]\nx=1\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniWrite, RefusesLineBreaksThatWouldAddLines) {
    TIniDocument ini("[S]\nk=1\n");
    // A value with a break would smuggle a section of its own into the file.
    EXPECT_THROW(ini.WriteString("S", "k", "x\n[Size]\nMainState=1"), std::invalid_argument);
    EXPECT_THROW(ini.WriteString("S", "k", "x\ry"), std::invalid_argument);
    EXPECT_THROW(ini.WriteString("S", "a=b", "1"), std::invalid_argument);
    EXPECT_THROW(ini.WriteString("S]", "k", "1"), std::invalid_argument);
    EXPECT_THROW(ini.WriteString("S", "", "1"), std::invalid_argument);
    EXPECT_EQ(ini.Bytes(), "[S]\nk=1\n");
}

struct TextWriteCase {
    const char* name;
    std::string before;
    std::string value; // UTF-8
    bool quoted;
    std::string after;
};

class IniTextWrite : public testing::TestWithParam<TextWriteCase> {};

TEST_P(IniTextWrite, StoresTheBestFitAndACopyOnlyWhenItFallsShort) {
    const TextWriteCase& c = GetParam();
    TIniDocument ini(c.before);
    WriteIniText(ini, "S", "k", c.value, c.quoted);
    EXPECT_EQ(ini.Bytes(), c.after);
    EXPECT_EQ(ReadIniText(TIniDocument(ini.Bytes()), "S", "k"), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, IniTextWrite,
    testing::Values(
        // What code page 932 holds is stored as before, and alone.
        TextWriteCase{"Cp932Holds", "", "\xE3\x80\x81 ", true, "[S]\nk=\"\x81\x41 \"\n"},
        // An accent lost to the best fit: the exact text goes under k_UTF8 as well.
        TextWriteCase{"BestFit", "", "Zo\xC3\xAB", false,
                      "[S]\nk=Zoe\nk_UTF8=\"Zo%C3%AB\"\n"},
        // An emoji and a Hangul syllable become "?" in the best fit.
        TextWriteCase{"NoForm", "", "\xF0\x9F\x98\x80\xED\x95\x9C", true,
                      "[S]\nk=\"??\"\nk_UTF8=\"%F0%9F%98%80%ED%95%9C\"\n"},
        // "%", control bytes and blanks at the ends survive in the copy.
        TextWriteCase{"Escapes", "", " %\t\xC3\xA9 ", true,
                      "[S]\nk=\" %\te \"\nk_UTF8=\" %25%09%C3%A9 \"\n"},
        // Blanks at the ends of an unquoted value are lost to readers; the copy keeps them.
        TextWriteCase{"UnquotedBlanks", "", " Zo\xC3\xAB ", false,
                      "[S]\nk= Zoe \nk_UTF8=\" Zo%C3%AB \"\n"},
        // The wave dash takes the code of the fullwidth tilde, which reads back as that.
        TextWriteCase{"ReadsBackAsAnother", "", "\xE3\x80\x9C", false,
                      "[S]\nk=\x81\x60\nk_UTF8=\"%E3%80%9C\"\n"},
        // A value code page 932 holds removes a copy left from before.
        TextWriteCase{"StaleCopyGoes", "[S]\nk=?\nk_UTF8=\"%F0%9F%98%80\"\nx=1\n", "a", false,
                      "[S]\nk=a\nx=1\n"},
        // A copy already there is replaced where it stands.
        TextWriteCase{"CopyInPlace", "[S]\nk=?\nk_UTF8=\"%F0%9F%98%80\"\nx=1\n",
                      "\xED\x95\x9C", false, "[S]\nk=?\nk_UTF8=\"%ED%95%9C\"\nx=1\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct TextReadCase {
    const char* name;
    std::string file;
    std::optional<std::string> value; // UTF-8; nothing: missing
};

class IniTextRead : public testing::TestWithParam<TextReadCase> {};

TEST_P(IniTextRead, TakesTheCopyOnlyWhenItFitsTheValue) {
    const TextReadCase& c = GetParam();
    EXPECT_EQ(ReadIniText(TIniDocument(c.file), "S", "k"), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, IniTextRead,
    testing::Values(
        // Without a copy the value is read as code page 932.
        TextReadCase{"Cp932", "[S]\nk=\x82\xa0\n", "\xE3\x81\x82"},
        // A copy whose best fit is the value stands for it, quoted or not.
        TextReadCase{"CopyFits", "[S]\nk=Zoe\nk_UTF8=\"Zo%c3%ab\"\n", "Zo\xC3\xAB"},
        TextReadCase{"CopyUnquoted", "[S]\nk=?\nk_UTF8=%F0%9F%98%80\n", "\xF0\x9F\x98\x80"},
        // An older program changed the value and left the copy: the value wins.
        TextReadCase{"ValueChanged", "[S]\nk=Max\nk_UTF8=\"Zo%C3%AB\"\n", "Max"},
        // A copy without its value is nothing.
        TextReadCase{"CopyAlone", "[S]\nk_UTF8=\"Zo%C3%AB\"\n", std::nullopt},
        // A copy cut short or not UTF-8 is passed over.
        TextReadCase{"BrokenEscape", "[S]\nk=Zoe\nk_UTF8=Zo%C\n", "Zoe"},
        TextReadCase{"NotUtf8", "[S]\nk=?\nk_UTF8=%FF\n", "?"}),
    [](const auto& info) { return std::string(info.param.name); });

// A record of n bytes counting up from 0.
std::string Counting(std::size_t n) {
    std::string bytes;
    for (std::size_t i = 0; i < n; ++i) bytes += char(i);
    return bytes;
}

TEST(PaneRecord, WritesUppercaseHexIn32ByteLines) {
    TIniDocument ini;
    WritePaneRecord(ini, "Editor1", "Data", Counting(33) + "\xab");
    EXPECT_EQ(ini.Bytes(), "[Editor1]\nData_c=2\n"
                           "Data_d0=000102030405060708090A0B0C0D0E0F"
                           "101112131415161718191A1B1C1D1E1F\n"
                           "Data_d1=20AB\n");
    EXPECT_EQ(ReadPaneRecord(ini, "Editor1", "Data"), Counting(33) + "\xab");
}

TEST(PaneRecord, ShrinkingFromFiveLinesToThreeDeletesTheStaleLines) {
    TIniDocument ini("[Editor3]\nMine=1\n");
    WritePaneRecord(ini, "Editor3", "Data", Counting(5 * 32));
    WritePaneRecord(ini, "Editor3", "Data", std::string(3 * 32 - 1, '\x11'));
    const std::string line(64, '1');
    EXPECT_EQ(ini.Bytes(), "[Editor3]\nMine=1\nData_c=3\nData_d0=" + line + "\nData_d1=" + line +
                               "\nData_d2=" + line.substr(2) + "\n");
    // An empty record leaves no count behind.
    WritePaneRecord(ini, "Editor3", "Data", "");
    EXPECT_EQ(ini.Bytes(), "[Editor3]\nMine=1\n");
}

struct RecordCase {
    const char* name;
    std::string section; // the body of [Editor1]
    std::string bytes;
};

class PaneRecordRead : public testing::TestWithParam<RecordCase> {};

TEST_P(PaneRecordRead, ReadsWhatTheLinesHold) {
    EXPECT_EQ(ReadPaneRecord(TIniDocument("[Editor1]\n" + GetParam().section), "Editor1", "Data"),
              GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PaneRecordRead,
    testing::Values(
        // No count, a count that is no number, or 0: nothing.
        RecordCase{"NoCount", "Data_d0=41\n", ""},
        RecordCase{"CountAbc", "Data_c=abc\nData_d0=41\n", ""},
        RecordCase{"CountZero", "Data_c=0\nData_d0=41\n", ""},
        // Lines beyond the count are not read.
        RecordCase{"BeyondCount", "Data_c=1\nData_d0=41\nData_d1=42\n", "A"},
        // A missing line counts as empty.
        RecordCase{"MissingLine", "Data_c=3\nData_d0=41\nData_d2=43\n", "AC"},
        // A pair that is not hexadecimal gives 0; lower case is hexadecimal.
        RecordCase{"NotHex", "Data_c=1\nData_d0=4G6a\n", std::string("\0j", 2)},
        // A single character at the end of a line is one digit.
        RecordCase{"OddLength", "Data_c=2\nData_d0=414\nData_d1=B\n", "A\x04\x0b"},
        // A count spoilt by hand costs no time: only lines present are read.
        RecordCase{"HugeCount", "Data_c=2147483647\nData_d0=41\n", "A"},
        // Lines are ordered by number, not by place, and "Data_d01" is not line 1.
        RecordCase{"Order", "Data_c=2\nData_d1=42\nData_d01=43\nData_d0=41\n", "AB"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
