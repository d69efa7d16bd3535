// Tests of the delimiter sets: the names users give them, and their lists in the core's text.
#include "divide/DelimiterSets.h"

#include "textio/CodePage932.h"

#include <gtest/gtest.h>

#include <optional>

using namespace qm;

namespace {

TEST(DelimiterSets, NamesAsUsersTypeThem) {
    const struct {
        const char* name;
        std::optional<DelimiterSet> set;
    } rows[] = {
        {"en", DelimiterSet::Western},      // a two-letter code
        {"EN-us", DelimiterSet::Western},   // any case, with a region
        {"Latin", DelimiterSet::Western},   // the script
        {"deu", DelimiterSet::Western},     // a three-letter code
        {"russian", DelimiterSet::Western}, // an English name
        {"jpn", DelimiterSet::Japanese},
        {"zh_TW", DelimiterSet::Chinese}, // a region after an underscore
        {"Korean", DelimiterSet::Korean},
        {"e", std::nullopt},     // no prefix of a name
        {"english2", std::nullopt}, // nor a longer word
        {"-en", std::nullopt},   // nothing before the region
        {"", std::nullopt},
    };
    for (const auto& r : rows) EXPECT_EQ(DelimiterSetNamed(r.name), r.set) << r.name;
}

// Every set answers to its own name, and each of its delimiters has a code page 932 form, so
// none divides at a "?" in today's core text.
TEST(DelimiterSets, EverySetIsNamedAndFitsTheCoreText) {
    for (const DelimiterSetInfo& info : AllDelimiterSets()) {
        EXPECT_EQ(DelimiterSetNamed(info.name), info.set) << info.name;
        const auto utf8 = DelimiterSetUtf8(info.set);
        const DelimiterList cp932 = DelimitersOf(info.set, InternalEncoding::Cp932);
        const DelimiterList same = DelimitersOf(info.set, InternalEncoding::Utf8);
        EXPECT_FALSE(utf8[0].empty()) << info.name;
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            std::size_t lost = 0;
            EXPECT_EQ(cp932[i], Utf8ToCp932(utf8[i], &lost)) << info.name << " " << i;
            EXPECT_EQ(lost, 0u) << info.name << " " << i;
            EXPECT_EQ(same[i], utf8[i]) << info.name << " " << i;
        }
    }
    // Side B starts with the Japanese full stop in the core's text.
    EXPECT_EQ(DefaultDelimitersB()[0],
              kInternalEncoding == InternalEncoding::Cp932 ? "\x81\x42" : "\xe3\x80\x82");
}

} // namespace
