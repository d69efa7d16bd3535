// StartOptions: what the window's command line asks for before any window is made.
#include "StartOptions.h"

namespace qm::gui {

// Holds the usage text and scans the arguments for the first request to print it or the version;
// failing both, the window opens.
const char* const kWindowUsage =
    "Usage: quillmesh [FILE_A [FILE_B]]\n"
    "       quillmesh PROJECT.qmalign\n"
    "       quillmesh --help | --version\n"
    "\n"
    "Opens the Quillmesh window: FILE_A in source pane A, FILE_B in source pane B (their\n"
    "encoding is detected), or an alignment project where it was left.  After -- every\n"
    "argument is a file name.  Qt's own options, such as -platform NAME, are understood too.\n"
    "The manual opens with Help > Help; quillmesh-cli does the same work from the shell.\n";

StartRequest ReadStartRequest(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        // The scan ends before the names, so "-- --help" opens a file called --help.
        if (a == "--") break;
        if (a == "-h" || a == "--help") return StartRequest::Help;
        if (a == "--version") return StartRequest::Version;
    }
    return StartRequest::Window;
}

} // namespace qm::gui
