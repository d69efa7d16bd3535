// Tests of the UTF-8 character rule: character lengths, wide characters and cells.
#include "textio/CharRule.h"
#include "textio/Utf8.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace qm;

namespace {

constexpr InternalEncoding kUtf8 = InternalEncoding::Utf8;

TEST(CharRuleUtf8, CharactersAndCells) {
    const struct {
        const char* what;
        std::string text;
        std::vector<std::size_t> lengths; // of each character, walking from the start
        std::vector<bool> wide;
        int cells;
    } rows[] = {
        {"ASCII", "ab", {1, 1}, {false, false}, 2},
        {"an accented Latin letter", "\xc3\xa9", {2}, {false}, 1},          // é
        // letters and symbols of East Asian Ambiguous width: narrow by Unicode, but two cells
        // where code page 932 holds them, as Japanese fonts draw them
        {"Cyrillic of code page 932", "\xd0\x96", {2}, {false}, 2},         // Ж
        {"Cyrillic beyond code page 932", "\xd1\x97", {2}, {false}, 1},     // ї
        {"an ambiguous-width quote", "\xe2\x80\x9c", {3}, {false}, 2},      // “
        {"an ambiguous sign beyond it", "\xe2\x80\xa2", {3}, {false}, 1},   // •
        {"hiragana", "\xe3\x81\x82", {3}, {true}, 2},                       // あ
        {"a Han character", "\xe4\xb8\xad", {3}, {true}, 2},                // 中
        {"Hangul", "\xed\x95\x9c", {3}, {true}, 2},                         // 한
        {"a full-width letter", "\xef\xbc\xa1", {3}, {true}, 2},            // Ａ
        {"a half-width katakana", "\xef\xbd\xb1", {3}, {false}, 1},         // ｱ
        {"the ideographic full stop", "\xe3\x80\x82", {3}, {true}, 2},      // 。
        {"a combining acute", "e\xcc\x81", {1, 2}, {false, false}, 1},      // e + U+0301
        {"an emoji outside the BMP", "\xf0\x9f\x98\x80", {4}, {true}, 2},   // U+1F600
        {"a stray trail byte", "\x80" "a", {1, 1}, {false, false}, 2},
        {"a cut sequence", "\xe3\x81" "a", {1, 1, 1}, {false, false, false}, 3},
        {"an overlong form", "\xc0\xaf", {1, 1}, {false, false}, 2},
        {"a surrogate", "\xed\xa0\x80", {1, 1, 1}, {false, false, false}, 3},
        {"a lead byte at the end", "a\xe4", {1, 1}, {false, false}, 2},
        {"a tab to the next stop", "\xe4\xb8\xad\t", {3, 1}, {true, false}, 8},
    };
    for (const auto& r : rows) {
        std::vector<std::size_t> lengths;
        std::vector<bool> wide;
        for (std::size_t p = 0; p < r.text.size(); p += CharLength(r.text, p, kUtf8)) {
            lengths.push_back(CharLength(r.text, p, kUtf8));
            wide.push_back(IsWideChar(r.text, p, kUtf8));
        }
        EXPECT_EQ(lengths, r.lengths) << r.what;
        EXPECT_EQ(wide, r.wide) << r.what;
        EXPECT_EQ(TextCells(r.text, kUtf8), r.cells) << r.what;
    }
}

// On random bytes the walk always advances, never passes the end, and takes a well-formed
// sequence whole.
TEST(CharRuleUtf8, WalksAnyBytes) {
    std::mt19937 rng(20261216);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int size = byte(rng) % 12 + 1;
        for (int k = 0; k < size; ++k) text += static_cast<char>(byte(rng) | (round % 2 ? 0x80 : 0));
        for (std::size_t p = 0; p < text.size();) {
            const std::size_t n = CharLength(text, p, kUtf8);
            ASSERT_GE(n, 1u);
            ASSERT_LE(p + n, text.size());
            if (n > 1) {
                EXPECT_TRUE(IsWellFormedUtf8(std::string_view(text).substr(p, n)));
            }
            p += n;
        }
    }
}

} // namespace
