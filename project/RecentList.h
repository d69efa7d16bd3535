// RecentList: the list of recently opened projects, newest first.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qm {

// list with path put first: every other copy of path (and any repeated entry) left out, and at
// most max entries kept, the oldest dropped.  An empty path is not put in; max 0 gives an empty
// list.  Paths are compared byte for byte, as given.
std::vector<std::string> PushRecent(std::vector<std::string> list, std::string path,
                                    std::size_t max = 8);

} // namespace qm
