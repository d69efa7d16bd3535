// XdgDir: the program's folder of one kind (cache, state) as the XDG base directory rules place it.
#include "textio/XdgDir.h"

namespace qm {

std::string XdgDirFrom(const char* xdgHome, const char* home, std::string_view underHome) {
    if (xdgHome && xdgHome[0] == '/') return std::string(xdgHome) + "/quillmesh";
    if (home && home[0] == '/')
        return std::string(home) + "/" + std::string(underHome) + "/quillmesh";
    return {};
}

} // namespace qm
