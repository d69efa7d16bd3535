// MemoryStatus: reads the machine's memory figures from /proc/meminfo or sysinfo(2).
#include "MemoryStatus.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/sysinfo.h>

namespace qm::gui {

namespace {

// The kB figure of the line "<field>:   <number> kB" in text, in bytes; 0 when there is none.
std::uint64_t MeminfoBytes(std::string_view text, std::string_view field) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // A last line without a newline ends at the text's end; at then passes the size and the
        // loop stops.
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // The length test keeps the index of the colon inside the line, and the colon rejects
        // longer names that only begin with field.
        if (line.size() <= field.size() || line.substr(0, field.size()) != field ||
            line[field.size()] != ':')
            continue;
        std::size_t digits = line.find_first_of("0123456789", field.size());
        if (digits == std::string_view::npos) return 0;
        std::uint64_t kilobytes = 0;
        const char* first = line.data() + digits;
        const auto [ptr, ec] = std::from_chars(first, line.data() + line.size(), kilobytes);
        // A number too big for 64 bits, or one whose byte count would wrap, gives 0; "MemTotal:
        // 2048 kB" gives 2097152.
        if (ec != std::errc{} || kilobytes > UINT64_MAX / 1024) return 0;
        return kilobytes * 1024;
    }
    return 0;
}

MemoryStatus SysinfoStatus() {
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return {};
    // The figures count units of mem_unit bytes; they are widened to 64 bits before multiplying,
    // so a 32-bit long cannot overflow.
    const std::uint64_t unit = info.mem_unit ? info.mem_unit : 1;
    // sysinfo has no counterpart of MemAvailable, so free and buffer memory are added instead.
    return {std::uint64_t(info.totalram) * unit,
            (std::uint64_t(info.freeram) + info.bufferram) * unit,
            std::uint64_t(info.freeswap) * unit};
}

} // namespace

MemoryStatus ParseMeminfo(std::string_view text) {
    return {MeminfoBytes(text, "MemTotal"), MeminfoBytes(text, "MemAvailable"),
            MeminfoBytes(text, "SwapFree")};
}

MemoryStatus SystemMemoryStatus() {
    try {
        std::ifstream file("/proc/meminfo");
        const std::string text{std::istreambuf_iterator<char>(file),
                               std::istreambuf_iterator<char>()};
        const MemoryStatus status = ParseMeminfo(text);
        // A file that does not open yields empty text, not an exception, so a zero total is what
        // sends that case to sysinfo.
        if (status.totalPhysical != 0) return status;
    } catch (...) {
        // An unreadable file leaves the figures to sysinfo.
    }
    return SysinfoStatus();
}

} // namespace qm::gui
