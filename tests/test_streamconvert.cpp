// Converting a piece at a time gives the bytes of the whole-text conversion, wherever the
// pieces are cut, and ConvertFile reads files through it.
#include "TempDir.h"
#include "align/Lcg.h"
#include "textio/CodePage932.h"
#include "textio/NxFileUnit.h"
#include "textio/StreamConvert.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace qm;
using qm::test::TempDir;
using namespace std::string_literals;

namespace {

// Pieces of text chosen to put cuts in awkward places: double-byte characters, CR LF and lone
// breaks, half-width katakana before a sound mark, the XML declaration, and characters that
// need a surrogate pair or have no form in code page 932 or in EUC-JP and JIS.  Written as
// code page 932 where it has them; the program's text is their UTF-8.
const std::string kFragments[] = {
    "a", "Word ", "\r\n", "\n", "\r", "\r\r\n", "\x82\xa0\x82\xa2",  // あい
    "\x88\x9f",                                                      // 亜
    "\x81\x42",                                                      // 。
    "\xb6\xde\xca\xdf",                                              // ｶﾞﾊﾟ
    "\x87\x40",                                                      // ①
    "\xfa\x40",                                                      // ⅰ (IBM extension)
    "\xfb\xfc",                                                      // 髙, 高 in EUC-JP and JIS
    "\x87\x94",                                                      // ∑, "?" in EUC-JP and JIS
    "<?xml version=\"1.0\" ?>", " ", "\t", "\\~",
};
// Characters that code page 932 lacks, in UTF-8: é (best fit e), 😀, 한, e and U+0301.
const std::string kUtf8Fragments[] = {"caf\xc3\xa9", "\xf0\x9f\x98\x80", "\xed\x95\x9c",
                                      "e\xcc\x81"};

std::string RandomText(Lcg& rng, std::size_t fragments) {
    std::string text;
    if (rng.Next(4) == 0) text = "<?xml version=\"1.0\" ?>\r\n";
    for (std::size_t i = 0; i < fragments; ++i) {
        if (rng.Next(8) == 0)
            text += kUtf8Fragments[rng.Next(std::size(kUtf8Fragments))];
        else
            text += Cp932ToUtf8(kFragments[rng.Next(std::size(kFragments))]);
    }
    return text;
}

// Raw bytes of the other encodings that no code page 932 text gives: UTF-8 two- and four-byte
// sequences, a UTF-16 surrogate pair, JIS escapes of every kind, stray bytes.
const std::string kRawUtf8[] = {"caf\xc3\xa9", "\xf0\x9f\x98\x80", "\xe3\x80\x9c", "\xc3"};
const std::string kRawUtf16[] = {"\x3d\xd8\x00\xde"s, "\x3d\xd8"s, "\xe9\x00"s};
const std::string kRawJis[] = {"\x1b$B\x30\x21", "\x1b(I\x31", "\x1b(B", "\x1b$@", "\x1b", "\x7f"};

// The bytes of text in code, with raw pieces of that code mixed in now and then.
std::string Encoded(Lcg& rng, CodeType code, const std::string& text) {
    const std::string bytes = TNxFileUnit().EncodeJoined(code, text);
    const std::string* raw = nullptr;
    std::size_t rawCount = 0;
    if (code == CodeType::Utf8) raw = kRawUtf8, rawCount = std::size(kRawUtf8);
    if (code == CodeType::Unicode) raw = kRawUtf16, rawCount = std::size(kRawUtf16);
    if (code == CodeType::Jis) raw = kRawJis, rawCount = std::size(kRawJis);
    if (raw == nullptr || rng.Next(2) == 0) return bytes;
    std::string mixed = bytes;
    for (int k = 0; k < 3; ++k) {
        std::size_t at = 2 + rng.Next(mixed.size() + 1);
        if (code == CodeType::Unicode) at &= ~std::size_t{1};
        mixed.insert(std::min(at, mixed.size()), raw[rng.Next(rawCount)]);
    }
    return mixed;
}

std::string Whole(KanjiCode kind, const std::string& bytes, CodeType code,
                  std::string_view lineBreak) {
    std::string text;
    TNxFileUnit reader;
    EXPECT_EQ(reader.DetectBytes(bytes), kind);
    EXPECT_TRUE(reader.LoadBytesRejoined(bytes, lineBreak, text));
    std::string out;
    TNxFileUnit().EncodeJoinedTo(code, std::move(text),
                                 [&](std::string_view piece) { out.append(piece); });
    return out;
}

std::string Streamed(Lcg& rng, KanjiCode kind, const std::string& bytes, CodeType code,
                     std::string_view lineBreak, StreamLimits limits) {
    std::string out;
    const ByteSink sink = [&](std::string_view piece) { out.append(piece); };
    StreamConverter converter(kind, code, lineBreak, sink, limits);
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t n = 1 + rng.Next(12);
        if (!converter.Feed(std::string_view(bytes).substr(at, n))) break;
        at += n;
    }
    converter.Finish();
    return out;
}

} // namespace

TEST(StreamConverter, GivesTheWholeTextConversionWhereverThePiecesAreCut) {
    // Seeded: every run draws the same texts and cuts.
    Lcg rng(20261216);
    const CodeType codes[] = {CodeType::Sjis, CodeType::Euc, CodeType::Jis, CodeType::Utf8,
                              CodeType::Unicode};
    const std::string_view breaks[] = {"\r\n", "\r", "\n"};
    int compared = 0;
    for (int round = 0; round < 2000; ++round) {
        const CodeType from = codes[rng.Next(std::size(codes))];
        const std::string bytes = Encoded(rng, from, RandomText(rng, 1 + rng.Next(40)));
        const KanjiCode kind = TNxFileUnit().DetectBytes(bytes);
        // The converter's precondition: the reader would accept the text (no binary refusal).
        std::string ignored;
        if (!TNxFileUnit().LoadBytesRejoined(bytes, "\n", ignored)) continue;
        // Tiny units and lines make the converter cut often, inside lines as well.
        const StreamLimits limits{1 + rng.Next(16), 1 + rng.Next(32)};
        const CodeType to = codes[rng.Next(std::size(codes))];
        const std::string_view lineBreak = breaks[rng.Next(std::size(breaks))];
        ASSERT_EQ(Streamed(rng, kind, bytes, to, lineBreak, limits),
                  Whole(kind, bytes, to, lineBreak))
            << "round " << round << " from " << static_cast<int>(from) << " to "
            << static_cast<int>(to) << " unit " << limits.unit << " line " << limits.longLine;
        ++compared;
    }
    EXPECT_GT(compared, 1300);
}

TEST(StreamConverter, EdgeCases) {
    const struct {
        const char* what;
        KanjiCode kind;
        std::string bytes;
        CodeType to;
    } rows[] = {
        // Nothing at all still gets the byte-order mark of the Unicode forms.
        {"empty to UTF-8", KanjiCode::Ascii, "", CodeType::Utf8},
        {"empty to UTF-16", KanjiCode::Ascii, "", CodeType::Unicode},
        // A lone mark, and a mark cut by the first piece.
        {"only a UTF-8 mark", KanjiCode::Utf8, "\xef\xbb\xbf", CodeType::Sjis},
        {"UTF-16 mark and an odd byte", KanjiCode::Unicode, "\xff\xfe\x41", CodeType::Utf8},
        // JIS whose kanji turns into a zero byte ends there.
        {"JIS ending at a zero", KanjiCode::Jis83, "ab\x1b$B\x21\xe1xyz\x1b(B tail", CodeType::Sjis},
        // JIS ending inside an escape and inside a character.
        {"JIS cut in an escape", KanjiCode::Jis83, "\x1b$B\x30\x21\x1b(Bab\x1b$", CodeType::Utf8},
        {"JIS cut in a character", KanjiCode::Jis83, "\x1b$B\x30\x21\x30", CodeType::Euc},
        // The declaration line gets the encoding named in it.
        {"declaration", KanjiCode::Ascii, "<?xml version=\"1.0\" ?>\r\n<tmx/>", CodeType::Euc},
        {"declaration alone", KanjiCode::Ascii, "<?xml version=\"1.0\" ?>", CodeType::Jis},
    };
    for (const auto& r : rows) {
        for (std::size_t unit : {1u, 3u, 1000u}) {
            Lcg rng(unit);
            EXPECT_EQ(Streamed(rng, r.kind, r.bytes, r.to, "\r\n", {unit, unit}),
                      Whole(r.kind, r.bytes, r.to, "\r\n"))
                << r.what << ", unit " << unit;
        }
    }
}

// The bytes are encoded and handed on by another thread: a sink that fails (a full disk) must
// still fail the conversion, from a later Feed or from Finish, and nothing after the failed
// piece may reach it.
TEST(StreamConverter, AFailingSinkFailsTheConversion) {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "line \x82\xa0 of the text\r\n";
    for (const CodeType to : {CodeType::Sjis, CodeType::Utf8}) {
        int calls = 0;
        const ByteSink sink = [&](std::string_view) {
            if (++calls == 3) throw std::runtime_error("disk full");
        };
        StreamConverter converter(KanjiCode::Sjis, to, "\n", sink, {256, 256});
        const auto feedAll = [&] {
            for (std::size_t at = 0; at < text.size(); at += 100)
                converter.Feed(std::string_view(text).substr(at, 100));
            converter.Finish();
        };
        EXPECT_THROW(feedAll(), std::runtime_error);
        EXPECT_EQ(calls, 3);
        // Once failed, it stays failed.
        EXPECT_THROW(converter.Finish(), std::runtime_error);
    }
}

TEST(ConvertFile, ConvertsAFileAsLoadingAndSavingIt) {
    TempDir dir;
    std::string text;
    for (int i = 0; i < 30000; ++i)
        text += "Line " + std::to_string(i) + " \xe3\x81\x82\xe4\xba\x9c\r\n"; // あ亜
    const std::string euc = TNxFileUnit().EncodeJoined(CodeType::Euc, text);
    const std::string path = dir.Write("in.txt", euc);
    TNxFileUnit unit;
    std::string out;
    ASSERT_TRUE(unit.ConvertFile(path, CodeType::Utf8, "\n",
                                 [&](std::string_view p) { out.append(p); }));
    EXPECT_EQ(unit.CodeName, "EUC");
    EXPECT_EQ(out, Whole(KanjiCode::Euc, euc, CodeType::Utf8, "\n"));
    // A zero byte anywhere is refused before anything is written.
    bool told = false;
    TNxFileUnit refusing([&](std::string_view) { told = true; });
    out.clear();
    EXPECT_FALSE(refusing.ConvertFile(dir.Write("zero.txt", euc + "\0tail"s), CodeType::Sjis,
                                      "\n", [&](std::string_view p) { out.append(p); }));
    EXPECT_TRUE(told);
    EXPECT_EQ(out, "");
    // UTF-16: a zero unit with text after it is refused, also past the first pieces read and
    // at an odd offset of a piece; zero units at the very end are no text.
    const std::string units = "\xff\xfe" + std::string(150'001, 'a') + "a"s;
    const struct {
        const char* what;
        std::string bytes;
        bool converts;
    } utf16[] = {
        {"zero unit far in", units + "\0\0b\0"s, false},
        {"zero units at the end", units + "\0\0\0\0"s, true},
        {"zero bytes that are no zero unit", units + "\0\x30\x42\0"s, true},
    };
    for (const auto& r : utf16) {
        TNxFileUnit f;
        EXPECT_EQ(f.ConvertFile(dir.Write("u.txt", r.bytes), CodeType::Utf8, "\n",
                                [](std::string_view) {}),
                  r.converts)
            << r.what;
    }
    EXPECT_THROW(unit.ConvertFile(dir.File("missing"), CodeType::Sjis, "\n",
                                  [](std::string_view) {}),
                 FileError);
}

// Files as other tools of the trade read and write them (iconv, nkf, XML readers): the
// detection and the reading of UTF-8, Shift_JIS, EUC-JP and JIS, and EUC-JP and JIS written
// with nothing their readers do not know.
TEST(ConvertFile, ReadsAndWritesAsOtherToolsDo) {
    const std::string bom = "\xef\xbb\xbf";
    const struct {
        const char* what;
        std::string bytes;
        CodeType to;
        std::string out;
        const char* codeName;
        std::size_t lostWritten;
    } rows[] = {
        // UTF-8 with two-byte characters only, without a mark: kept as it is in UTF-8; in
        // Shift_JIS the letters take their best fit.
        {"accented Latin", "The caf\xc3\xa9 opened in 1998. Z\xc3\xbcrich and K\xc3\xb6ln.\n",
         CodeType::Utf8, bom + "The caf\xc3\xa9 opened in 1998. Z\xc3\xbcrich and K\xc3\xb6ln.\n",
         "UTF", 0},
        {"a short accented word to Shift_JIS", "caf\xc3\xa9\n", CodeType::Sjis, "cafe\n", "UTF", 0},
        // 한국 😀: nothing stands for them in Shift_JIS; UTF-16 keeps them.
        {"Hangul and an emoji to Shift_JIS", "\xed\x95\x9c\xea\xb5\xad \xf0\x9f\x98\x80\n",
         CodeType::Sjis, "?? ?\n", "UTF", 3},
        {"Hangul and an emoji to UTF-16", "\xed\x95\x9c\xea\xb5\xad \xf0\x9f\x98\x80\n",
         CodeType::Unicode, "\xff\xfe\x5c\xd5\x6d\xad \0\x3d\xd8\x00\xde\n\0"s, "UTF", 0},
        // 髙橋さん。: 0xFB is an EUC-JP byte to the scan, 0x8B none at all.
        {"Shift_JIS beginning with an IBM kanji", "\xfb\xfc\x8b\xb4\x82\xb3\x82\xf1\x81\x42\n",
         CodeType::Utf8, bom + "\xe9\xab\x99\xe6\xa9\x8b\xe3\x81\x95\xe3\x82\x93\xe3\x80\x82\n",
         "SJIS", 0},
        // 日本語の文章です。 and a control byte 0x01.
        {"EUC-JP with a control byte",
         "\xc6\xfc\xcb\xdc\xb8\xec\xa4\xce\xca\xb8\xbe\xcf\xa4\xc7\xa4\xb9\xa1\xa3\x01\n",
         CodeType::Utf8,
         bom + "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe6\x96\x87\xe7\xab\xa0\xe3\x81"
               "\xa7\xe3\x81\x99\xe3\x80\x82\x01\n",
         "EUC", 0},
        // 日本 / 日本 / abc: the kanji set goes on over the line break.
        {"JIS with a line break in a kanji run", "\x1b$BF|K\\\nF|K\\\x1b(B\nabc\n", CodeType::Utf8,
         bom + "\xe6\x97\xa5\xe6\x9c\xac\n\xe6\x97\xa5\xe6\x9c\xac\nabc\n", "JIS83", 0},
        {"JIS half-width katakana", "\x1b(I125\n", CodeType::Utf8,
         bom + "\xef\xbd\xb1\xef\xbd\xb2\xef\xbd\xb5\n", "JIS83", 0},
        // ①㈱№∑纊髙﨑ⅰ: stand-ins, and "?" for ∑ and 纊.
        {"NEC and IBM characters to EUC-JP",
         bom + "\xe2\x91\xa0\xe3\x88\xb1\xe2\x84\x96\xe2\x88\x91\xe7\xba\x8a\xe9\xab\x99\xef\xa8"
               "\x91\xe2\x85\xb0\n",
         CodeType::Euc, "1(\xb3\xf4)No??\xb9\xe2\xba\xeai\n", "UTF", 2},
        {"NEC and IBM characters to JIS",
         bom + "\xe2\x91\xa0\xe3\x88\xb1\xe2\x84\x96\xe2\x88\x91\xe7\xba\x8a\xe9\xab\x99\xef\xa8"
               "\x91\xe2\x85\xb0\n",
         CodeType::Jis, "1(\x1b$B3t\x1b(B)No??\x1b$B9b:j\x1b(Bi\n", "UTF", 2},
        // 日本 ~/bin C:\tmp: back to ASCII, not JIS-Roman, after the kanji.
        {"tilde and backslash to JIS", "\xe6\x97\xa5\xe6\x9c\xac ~/bin C:\\tmp\n", CodeType::Jis,
         "\x1b$BF|K\\\x1b(B ~/bin C:\\tmp\n", "UTF", 0},
    };
    TempDir dir;
    for (const auto& r : rows) {
        TNxFileUnit unit;
        std::string out;
        ASSERT_TRUE(unit.ConvertFile(dir.Write("in.txt", r.bytes), r.to, "\n",
                                     [&](std::string_view p) { out.append(p); }))
            << r.what;
        EXPECT_EQ(out, r.out) << r.what;
        EXPECT_EQ(unit.CodeName, r.codeName) << r.what;
        EXPECT_EQ(unit.UnmappableWritten, r.lostWritten) << r.what;
    }
}
