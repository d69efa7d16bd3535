// Tests of the recent projects list.
#include "project/RecentList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qm;

namespace {

// Runs PushRecent over a table of list, path and limit and compares the list it returns with the
// wanted one. The rows cover order, repeats, byte-exact comparison, an empty path and lists that
// are full or too long. A last call leaves out the limit to check the default.
TEST(PushRecent, PutsThePathFirstOnce) {
    using List = std::vector<std::string>;
    const struct {
        const char* what;
        List list;
        std::string path;
        std::size_t max;
        List want;
    } cases[] = {
        {"into an empty list", {}, "a", 8, {"a"}},
        {"a new path goes first", {"b", "c"}, "a", 8, {"a", "b", "c"}},
        {"a path in the list moves to the front", {"b", "a", "c"}, "a", 8, {"a", "b", "c"}},
        {"already first", {"a", "b"}, "a", 8, {"a", "b"}},
        {"the oldest falls off", {"b", "c", "d"}, "a", 3, {"a", "b", "c"}},
        {"a move makes room", {"b", "c", "a"}, "a", 3, {"a", "b", "c"}},
        {"repeated entries kept once", {"b", "b", "a", "c", "b"}, "a", 8, {"a", "b", "c"}},
        {"paths compared byte for byte", {"A", "a/"}, "a", 8, {"a", "A", "a/"}},
        {"an empty path is not put in", {"b", "c"}, "", 8, {"b", "c"}},
        {"max 0: nothing", {"b"}, "a", 0, {}},
        {"a list longer than max is cut", {"b", "c", "d", "e"}, "c", 2, {"c", "b"}},
    };
    // For {b, c, a} with path a and max 3, the old a goes before the cut, so c stays.
    for (const auto& c : cases) EXPECT_EQ(PushRecent(c.list, c.path, c.max), c.want) << c.what;
    // Eight by default.
    EXPECT_EQ(PushRecent({"1", "2", "3", "4", "5", "6", "7", "8"}, "0").size(), 8u);
}

} // namespace
