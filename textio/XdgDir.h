// XdgDir: the program's folder of one kind (cache, state) as the XDG base directory rules place it.
#pragma once

#include <string>
#include <string_view>

namespace qm {

// xdgHome/quillmesh when xdgHome (the value of XDG_CACHE_HOME, XDG_STATE_HOME ...) is an
// absolute path, else home/underHome/quillmesh when home is one (underHome the rules' default,
// ".cache" or ".local/state"), else an empty string.  nullptr stands for a variable that is not
// set; relative values are ignored, as the rules ask.
std::string XdgDirFrom(const char* xdgHome, const char* home, std::string_view underHome);

} // namespace qm
