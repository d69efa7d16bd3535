// Tests of the line list: splitting, joining and the open last line.
#include "textio/LineList.h"

#include <gtest/gtest.h>

#include <random>

using namespace qm;

namespace {

using Lines = std::vector<std::string>;

TEST(LineList, SetTextSplitsAtEveryBreakKindAndKeepsTheLastLineOpen) {
    const struct {
        std::string text;
        Lines lines;
        std::string back; // Text() afterwards
    } rows[] = {
        {"", {}, ""},
        {"a", {"a"}, "a"},                          // open last line: no break added
        {"a\r\n", {"a"}, "a\r\n"},                  // a final break adds no empty line
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}, "a\r\nb\r\nc\r\nd"},
        {"\r\n", {""}, "\r\n"},
        {"a\r\n\r\n", {"a", ""}, "a\r\n\r\n"},
        {"a\n\rb", {"a", "", "b"}, "a\r\n\r\nb"},   // LF then CR are two breaks
    };
    for (const auto& r : rows) {
        LineList l;
        l.SetText(r.text);
        EXPECT_EQ(l.Lines(), r.lines) << r.text;
        EXPECT_EQ(l.Text(), r.back) << r.text;
        EXPECT_EQ(l.TextSize(), r.back.size()) << r.text;
    }
}

TEST(LineList, AddSplitsAtCrLfOnly) {
    LineList l;
    l.Add("a\r\nb");
    l.Add("c\r\n");
    l.Add("d\ne");
    EXPECT_EQ(l.Lines(), (Lines{"a", "b", "c", "", "d\ne"}));
    Lines walked;
    for (const std::string_view line : l) walked.emplace_back(line);
    EXPECT_EQ(walked, l.Lines());
    EXPECT_EQ(l.Text(), "a\r\nb\r\nc\r\n\r\nd\ne\r\n"); // added lines end with a break
}

TEST(LineList, AddAfterAnOpenLastLineMovesTheOpenEnd) {
    LineList l;
    l.SetText("head");
    l.Add("x");
    l.AddLine("y");
    EXPECT_EQ(l.Text(), "head\r\nx\r\ny");
}

TEST(LineList, DeleteAndRemoveIf) {
    LineList l;
    l.SetText("a\r\n\r\nb\r\n\r\nc");
    l.Delete(1);
    l.Delete(99); // ignored
    EXPECT_EQ(l.Lines(), (Lines{"a", "b", "", "c"}));
    l.RemoveIf([](std::string_view s) { return s.empty(); });
    EXPECT_EQ(l.Text(), "a\r\nb\r\nc");
    l.Delete(2); // deleting the open last line leaves the new last line open
    EXPECT_EQ(l.Text(), "a\r\nb");
    l.Clear();
    EXPECT_EQ(l.Count(), 0u);
    l.Add("z");
    EXPECT_EQ(l.Text(), "z\r\n");
}

TEST(LineList, AddPiecesSplitsEachPieceAtCrLf) {
    LineList fresh;
    fresh.AddPieces("a. b\r\nc. d", {3, 9});
    EXPECT_EQ(fresh.Lines(), (Lines{"a. ", "b", "c. ", "d"}));
    LineList kept{"kept"}; // a list with lines keeps them and copies the text after them
    kept.AddPieces("x\r\n", {});
    EXPECT_EQ(kept.Lines(), (Lines{"kept", "x", ""}));
}

TEST(LineList, AddingItsOwnLinesIsSafe) {
    LineList l{"first line", "second\r\nhalf"};
    for (int i = 0; i < 50; ++i) l.AddLine(l[0]); // the buffer may move while adding
    l.Add(l[1]);
    EXPECT_EQ(l.Count(), 54u);
    EXPECT_EQ(l[51], "first line");
    EXPECT_EQ(l[52], "second");
    EXPECT_EQ(l[53], "half");
}

TEST(LineList, JoinPutsTheGivenBreakAfterEveryClosedLine) {
    LineList closed;
    closed.SetText("a\r\nb\r\n");
    LineList open;
    open.SetText("a\nb");
    LineList inner{"x\ry", "z"}; // a CR inside a line is the line's own byte
    EXPECT_EQ(closed.Join("\n"), "a\nb\n");
    EXPECT_EQ(open.Join("\r"), "a\rb");
    EXPECT_EQ(inner.Join("\n"), "x\ry\nz\n");
    EXPECT_EQ(inner.TextSize(1), inner.Join("\n").size());
    EXPECT_EQ(LineList().Join("\n"), "");
}

TEST(LineList, RejoinGivesWhatSettingAndReadingTheTextGives) {
    std::mt19937 rng(77);
    const char alphabet[] = {'a', '\r', '\n', 'b', '\x82'};
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (int i = static_cast<int>(rng() % 12); i > 0; --i) text += alphabet[rng() % 5];
        LineList l;
        l.SetText(text);
        ASSERT_EQ(LineList::Rejoin(text), l.Text()) << round;
    }
}

} // namespace
