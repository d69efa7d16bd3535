// Tests of the line-break kinds, their bytes and codes, and the one split rule.
#include "textio/LineBreak.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace qm;

namespace {

TEST(LineBreak, BytesNamesAndCodes) {
    const struct {
        LineBreak kind;
        const char* bytes;
        const char* name;
        int code;
    } rows[] = {
        {LineBreak::CrLf, "\r\n", "CRLF", 1}, // the program's own break
        {LineBreak::Cr, "\r", "CR", 2},       // old Mac files
        {LineBreak::Lf, "\n", "LF", 3},       // Unix files
    };
    for (const auto& r : rows) {
        EXPECT_EQ(BytesOf(r.kind), r.bytes) << r.name;
        EXPECT_STREQ(NameOf(r.kind), r.name);
        EXPECT_EQ(CodeOf(r.kind), r.code) << r.name;
        EXPECT_EQ(LineBreakFromCode(r.code), r.kind) << r.name;
        EXPECT_EQ(LineBreakOf(r.code), r.bytes) << r.name;
    }
}

TEST(LineBreak, AnyOtherCodeIsCrLf) {
    for (const int code : {0, -1, 4, 99}) { // no break, and values a settings file may hold
        EXPECT_EQ(LineBreakFromCode(code), LineBreak::CrLf) << code;
        EXPECT_EQ(LineBreakOf(code), "\r\n") << code;
    }
}

// The lines and the break lengths NextBreak finds, walking text from its start.
template <class Char> std::vector<std::pair<std::basic_string<Char>, std::size_t>>
Walk(std::basic_string_view<Char> text) {
    std::vector<std::pair<std::basic_string<Char>, std::size_t>> out;
    for (std::size_t from = 0; from < text.size();) {
        const LineEnd e = NextBreak(text, from);
        out.emplace_back(text.substr(from, e.end - from), e.breakLength);
        from = e.end + e.breakLength;
    }
    return out;
}

struct SplitRow {
    const char* what;
    std::string text;
    std::vector<std::pair<std::string, std::size_t>> lines; // each line and its break's length
    std::optional<LineBreak> first;
};

const SplitRow kSplitRows[] = {
    {"no break", "abc", {{"abc", 0}}, std::nullopt},
    {"CR LF is one break", "a\r\nb", {{"a", 2}, {"b", 0}}, LineBreak::CrLf},
    {"a lone CR", "a\rb", {{"a", 1}, {"b", 0}}, LineBreak::Cr},
    {"a lone LF", "a\nb\n", {{"a", 1}, {"b", 1}}, LineBreak::Lf},
    {"LF CR is two breaks", "a\n\rb", {{"a", 1}, {"", 1}, {"b", 0}}, LineBreak::Lf},
    {"CR CR LF", "\r\r\n", {{"", 1}, {"", 2}}, LineBreak::Cr},
    {"a CR at the end", "a\r", {{"a", 1}}, LineBreak::Cr},
    {"a double-byte character stays whole", "\x82\xa0\r\n", {{"\x82\xa0", 2}},
     LineBreak::CrLf},
};

TEST(NextBreak, SplitsBytesAtCrLfLoneCrAndLoneLf) {
    for (const auto& r : kSplitRows) {
        EXPECT_EQ(Walk(std::string_view(r.text)), r.lines) << r.what;
        EXPECT_EQ(FirstBreak(r.text), r.first) << r.what;
    }
}

TEST(NextBreak, SplitsUtf16TheSameWay) {
    for (const auto& r : kSplitRows) {
        // The rows' text widened unit by unit: the breaks stand where they stood.
        const std::u16string units(r.text.begin(), r.text.end());
        std::vector<std::pair<std::string, std::size_t>> narrowed;
        for (const auto& [line, length] : Walk(std::u16string_view(units)))
            narrowed.emplace_back(std::string(line.begin(), line.end()), length);
        EXPECT_EQ(narrowed, r.lines) << r.what;
        EXPECT_EQ(FirstBreak(std::u16string_view(units)), r.first) << r.what;
    }
}

TEST(NextBreak, EmptyTextAndStartAtTheEnd) {
    const LineEnd e = NextBreak(std::string_view("ab"), 2); // from == size
    EXPECT_EQ(e.end, 2u);
    EXPECT_EQ(e.breakLength, 0u);
    EXPECT_FALSE(FirstBreak(std::string_view()));
}

} // namespace
