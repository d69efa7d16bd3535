// RecentList: putting a path at the head of the recent list.
#include "project/RecentList.h"

#include <algorithm>
#include <utility>

namespace qm {

std::vector<std::string> PushRecent(std::vector<std::string> list, std::string path,
                                    std::size_t max) {
    std::vector<std::string> out;
    out.reserve(std::min(list.size() + 1, max));
    if (!path.empty() && max > 0) out.push_back(std::move(path));
    for (std::string& entry : list) {
        if (out.size() >= max) break;
        if (std::find(out.begin(), out.end(), entry) == out.end()) out.push_back(std::move(entry));
    }
    return out;
}

} // namespace qm
