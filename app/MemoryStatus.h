// MemoryStatus: the machine's physical memory and free swap, as the About box shows them.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace qm::gui {

// Byte counts of the machine's memory.
struct MemoryStatus {
    std::uint64_t totalPhysical = 0;     // installed physical memory
    std::uint64_t availablePhysical = 0; // physical memory available to new programs
    std::uint64_t availablePaging = 0;   // free swap space
};

// Where the About box takes its figures from; tests give their own.
using MemorySource = std::function<MemoryStatus()>;

// Reads the figures of the text of /proc/meminfo ("MemTotal", "MemAvailable", "SwapFree", in
// kB); a field that is missing or unreadable counts 0.  Never throws.
MemoryStatus ParseMeminfo(std::string_view text);

// The figures of this machine now: /proc/meminfo, or sysinfo(2) when that cannot be read.
// Never throws; all zero when the system tells nothing.
MemoryStatus SystemMemoryStatus();

} // namespace qm::gui
