// StartOptions: what the window's command line asks for before any window is made.
#pragma once

#include <string>
#include <vector>

namespace qm::gui {

enum class StartRequest {
    Window,  // open the window (with the files named)
    Help,    // print the usage and end
    Version, // print the version and end
};

// The request of args (without the program name): "-h"/"--help" or "--version" before "--"
// print and end, the first of them counting; anything else opens the window, leaving Qt's own
// options to Qt.
StartRequest ReadStartRequest(const std::vector<std::string>& args);

// The text printed for --help.
extern const char* const kWindowUsage;

} // namespace qm::gui
