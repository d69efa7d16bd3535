// Tests of the parallel text written a piece at a time: the bytes and the recorded fields must
// be those of the whole text built as lines, joined and encoded at once.
#include "synth/Combine.h"
#include "synth/JoinedTextSink.h"
#include "synth/LineListSink.h"
#include "synth/MarkerFilter.h"
#include "textio/NxFileUnit.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace qm;

namespace {

// Bytes and byte sequences random lines are made of: the ones the writers escape or trim, the
// control bytes TMX leaves out, double-byte characters, half-width katakana, a lead byte that
// can end a line alone, and the start of a marker line.
const std::vector<std::string> kAtoms = {
    "a", "Z", " ", "&", "<", ">", "\"", "\t", "\x01", "\x1f", "\x7f",
    "\x82\xa0",         // a double-byte character
    "\x81\x42",         // the ideographic full stop
    "\xb1", "\xde",     // half-width katakana and its sound mark
    "\x81",             // a lead byte without its second byte
    "\x80", "\xfd",     // bytes outside both byte ranges
    "= Par(",           // a marker line, when it opens the line
    "\r", "\n",         // a break byte inside a line, as a pane can hold one
};

// A random line of up to maxAtoms atoms; now and then empty or a marker line.
std::string RandomLine(std::mt19937& rng, std::size_t maxAtoms) {
    const unsigned kind = rng() % 10;
    if (kind == 0) return {};
    if (kind == 1) return "= Par(" + std::to_string(rng() % 100) + ")==============";
    std::string line;
    const std::size_t n = rng() % (maxAtoms + 1);
    for (std::size_t i = 0; i < n; ++i) line += kAtoms[rng() % kAtoms.size()];
    return line;
}

LineList RandomLines(std::mt19937& rng, std::size_t count, std::size_t maxAtoms) {
    LineList lines;
    for (std::size_t i = 0; i < count; ++i) lines.AddLine(RandomLine(rng, maxAtoms));
    return lines;
}

struct Written {
    std::string bytes;
    int codeKind = 0, returnKind = 0;
    std::string codeName, returnName;
};

Written Fields(const TNxFileUnit& unit, std::string bytes) {
    return {std::move(bytes), unit.CodeKind, unit.ReturnKind, unit.CodeName, unit.ReturnName};
}

// The whole-text road: the result as lines, joined, then encoded at once.
Written Whole(const LineList& a, const LineList& b, const CombineOptions& opt, CodeType code,
              int ret) {
    LineList result;
    Combine(a, b, opt, result);
    TNxFileUnit unit;
    std::string bytes;
    unit.EncodeJoinedTo(code, result.Join(LineBreakOf(ret)),
                        [&bytes](std::string_view piece) { bytes.append(piece); });
    return Fields(unit, std::move(bytes));
}

// The streamed road, with pieces of about pieceSize bytes.
Written Streamed(const LineList& a, const LineList& b, const CombineOptions& opt, CodeType code,
                 int ret, std::size_t pieceSize) {
    TNxFileUnit unit;
    std::string bytes;
    unit.EncodePiecesTo(
        code,
        [&](const ByteSink& sink) {
            JoinedTextSink text(LineBreakOf(ret), sink, pieceSize);
            Combine(a, b, opt, text);
            text.Finish();
        },
        [&bytes](std::string_view piece) { bytes.append(piece); });
    return Fields(unit, std::move(bytes));
}

void ExpectSame(const Written& whole, const Written& streamed) {
    EXPECT_EQ(whole.bytes, streamed.bytes);
    EXPECT_EQ(whole.codeKind, streamed.codeKind);
    EXPECT_EQ(whole.codeName, streamed.codeName);
    EXPECT_EQ(whole.returnKind, streamed.returnKind);
    EXPECT_EQ(whole.returnName, streamed.returnName);
}

struct StreamCase {
    ResultFormat format;
    CodeType code;
    int ret;
};

class StreamedOutput : public testing::TestWithParam<StreamCase> {};

// Seeded random line lists of several shapes, every option mix, and pieces from one byte (a
// piece after every safe line) to the default size (one piece).
TEST_P(StreamedOutput, EqualsTheWholeTextOnRandomLineLists) {
    const StreamCase c = GetParam();
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(seed);
        const std::size_t count = rng() % 40, maxAtoms = seed % 3 == 0 ? 200 : 8;
        const LineList a = RandomLines(rng, count, maxAtoms);
        const LineList b = RandomLines(rng, count + rng() % 3, maxAtoms);
        CombineOptions opt;
        opt.format = c.format;
        opt.pairs.bToA = seed % 2 == 0;
        opt.pairs.trim = seed % 4 < 2;
        opt.deleteMarkers = seed % 3 == 1;
        opt.separator = seed % 5 == 0 ? "\x81\x81" : " /// ";
        opt.stamp = [] { return std::string("20240305T140709Z"); };
        const Written whole = Whole(a, b, opt, c.code, c.ret);
        for (const std::size_t pieceSize : {std::size_t{1}, std::size_t{7}, std::size_t{300},
                                            JoinedTextSink::kPieceSize}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", pieces of " +
                         std::to_string(pieceSize));
            ExpectSame(whole, Streamed(a, b, opt, c.code, c.ret, pieceSize));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryFormatCodeAndBreak, StreamedOutput,
    testing::Values(
        // TMX: its XML declaration names the encoding in Shift_JIS, JIS and EUC.
        StreamCase{ResultFormat::Tmx, CodeType::Sjis, ReturnCrLf},
        StreamCase{ResultFormat::Tmx, CodeType::Jis, ReturnCrLf},
        StreamCase{ResultFormat::Tmx, CodeType::Euc, ReturnLf},
        StreamCase{ResultFormat::Tmx, CodeType::Utf8, ReturnCrLf},
        StreamCase{ResultFormat::Tmx, CodeType::Unicode, ReturnCr},
        // JIS with one-byte breaks: a lone lead byte at a line's end takes the break as its
        // second byte, so no piece may end there.
        StreamCase{ResultFormat::Vertical, CodeType::Jis, ReturnLf},
        StreamCase{ResultFormat::Vertical, CodeType::Jis, ReturnCr},
        StreamCase{ResultFormat::Horizontal, CodeType::Jis, ReturnCrLf},
        // The other codes in the plain formats.
        StreamCase{ResultFormat::Vertical, CodeType::Sjis, ReturnCrLf},
        StreamCase{ResultFormat::Vertical, CodeType::Euc, ReturnCr},
        StreamCase{ResultFormat::Horizontal, CodeType::Utf8, ReturnLf},
        StreamCase{ResultFormat::Horizontal, CodeType::Unicode, ReturnCrLf},
        StreamCase{ResultFormat::Horizontal, CodeType::Euc, ReturnLf}));

// No line at all: the byte-order mark alone, and the fields of an empty text.
TEST(StreamedOutputEdges, EmptyResultGivesTheMarkAndTheFieldsOfAnEmptyText) {
    const LineList none;
    CombineOptions opt;
    for (const CodeType code : {CodeType::Unicode, CodeType::Utf8, CodeType::Jis}) {
        SCOPED_TRACE(static_cast<int>(code));
        ExpectSame(Whole(none, none, opt, code, ReturnLf),
                   Streamed(none, none, opt, code, ReturnLf, 1));
    }
}

// The marker filter drops a marker line whole however its bytes arrive, and keeps a line that
// only starts like one or is shorter than the marker's start.
TEST(StreamedOutputEdges, MarkerFilterDecidesOnBytesSplitAnywhere) {
    LineList out;
    {
        LineListSink list(out);
        MarkerFilter filter(list);
        for (const char* piece : {"=", " Pa", "r(", "1)"}) filter.Append(piece); // a marker
        filter.EndLine();
        filter.Line("= Pa");       // shorter than the marker's start
        filter.Append("= Par");    // "= Par" and then "t": not a marker
        filter.Append("t(1)");
        filter.EndLine();
        filter.Line("");           // an empty line
        filter.Append("end");
        filter.EndOpenLine();
    }
    EXPECT_EQ(out.Text(), "= Pa\r\n= Part(1)\r\n\r\nend");
    EXPECT_TRUE(out.LastLineOpen());
}

// A file written from pieces is written whole and records the fields; a failing producer
// leaves the file and the fields as they were.
TEST(StreamedOutputEdges, SavePiecesIsAllOrNothing) {
    const std::string path = testing::TempDir() + "qm_savepieces.txt";
    TNxFileUnit unit;
    unit.SavePieces(CodeType::Utf8, path, [](const ByteSink& sink) {
        sink("a\n");
        sink("b");
    });
    EXPECT_EQ(ReadFileBytes(path), "\xEF\xBB\xBF" "a\nb");
    EXPECT_EQ(unit.CodeName, "UTF");
    EXPECT_EQ(unit.ReturnName, "LF");
    EXPECT_THROW(unit.SavePieces(CodeType::Jis, path,
                                 [](const ByteSink& sink) {
                                     sink("x\r\n");
                                     throw std::runtime_error("stopped");
                                 }),
                 std::runtime_error);
    EXPECT_EQ(ReadFileBytes(path), "\xEF\xBB\xBF" "a\nb");
    EXPECT_EQ(unit.CodeName, "UTF");
    std::remove(path.c_str());
}

} // namespace
