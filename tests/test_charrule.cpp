// Tests of the character rule of code page 932, the aligner's other internal encoding.
#include "textio/CharRule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qm;

namespace {

// Walks each text from its first byte by CharLength, noting length and width, then measures the
// whole in cells. The start matters: in "\x82\xe0" the second byte could itself be a lead byte,
// and only the walk shows that it is a trail. A lead byte without a valid trail counts as one
// narrow character, so "\x82\r\n" gives three. A tab fills up to the next multiple of eight: after
// a two-cell character it takes six.
TEST(CharRule, Cp932CharactersAndCells) {
    const struct {
        const char* what;
        std::string text;
        std::vector<std::size_t> lengths; // of each character, walking from the start
        std::vector<bool> wide;
        int cells;
    } rows[] = {
        {"ASCII", "ab", {1, 1}, {false, false}, 2},
        {"a double-byte character", "\x82\xa0", {2}, {true}, 2},   // あ
        {"a trail byte in the lead range", "\x82\xe0", {2}, {true}, 2}, // も
        {"half-width katakana", "\xb1", {1}, {false}, 1},
        {"a stray lead byte before CR LF", "\x82\r\n", {1, 1, 1}, {false, false, false}, 3},
        {"a lone lead byte at the end", "a\x82", {1, 1}, {false, false}, 2},
        {"a tab to the next stop", "\x82\xa0\t", {2, 1}, {true, false}, 8},
    };
    for (const auto& r : rows) {
        std::vector<std::size_t> lengths;
        std::vector<bool> wide;
        constexpr InternalEncoding kCp932 = InternalEncoding::Cp932;
        // The step is the measured length itself, so a length of 0 would keep this loop from
        // ending.
        for (std::size_t p = 0; p < r.text.size(); p += CharLength(r.text, p, kCp932)) {
            lengths.push_back(CharLength(r.text, p, kCp932));
            wide.push_back(IsWideChar(r.text, p, kCp932));
        }
        EXPECT_EQ(lengths, r.lengths) << r.what;
        EXPECT_EQ(wide, r.wide) << r.what;
        EXPECT_EQ(TextCells(r.text, kCp932), r.cells) << r.what;
        EXPECT_EQ(TextCells(r.text, kCp932), Cp932Cells(r.text)) << r.what; // one rule
    }
}

} // namespace
