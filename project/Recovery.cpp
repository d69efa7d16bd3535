// Recovery: writing a window's recovery copy, and finding the copies of windows that are gone.
#include "project/Recovery.h"

#include "project/ProjectWriter.h"
#include "textio/FileBytes.h"
#include "textio/XdgDir.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <utility>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// Names, writes, lists and removes recovery copies, with the process id in the file name as the
// link between a copy and its window. RecoveryFile puts the id into the name, RecoveryPid takes it
// out again, and OrphanRecoveries asks the system whether that process still runs. Saving makes
// the folder first, then leaves the writing to SaveProject. Nothing is remembered between calls:
// the folder itself is the record.
constexpr std::string_view kPrefix = "recovery-";
constexpr std::string_view kSuffix = ".qmalign";

// Makes dir and the missing folders above it, each with mode 0700.
void MakeFolders(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return;
        throw FileError("Cannot make the folder", dir, "a file of that name is in the way");
    }
    // errno is still the one stat left. Only ENOENT means there is something to make; a missing
    // permission, for example, is reported at once.
    if (errno != ENOENT) throw FileError("Cannot make the folder", dir, errno);
    // The recursion ends at a folder that exists, at the root, or at a relative name without a
    // slash.
    if (const std::size_t slash = dir.rfind('/'); slash != std::string::npos && slash > 0)
        MakeFolders(dir.substr(0, slash));
    // EEXIST is accepted because another process may make the same folder between the stat above
    // and this call.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        throw FileError("Cannot make the folder", dir, errno);
}

// Whether process pid is running: kill(pid, 0) tells, without sending anything; a process of
// another user (EPERM) is running too.
bool Running(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

} // namespace

std::string RecoveryDirFrom(const char* xdgStateHome, const char* home) {
    return XdgDirFrom(xdgStateHome, home, ".local/state");
}

std::string DefaultRecoveryDir() {
    return RecoveryDirFrom(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

std::string RecoveryFile(const std::string& dir, pid_t pid) {
    return dir + "/" + std::string(kPrefix) + std::to_string(pid) + std::string(kSuffix);
}

std::optional<pid_t> RecoveryPid(std::string_view fileName) {
    // The <= demands at least one character between prefix and suffix, so "recovery-.qmalign" is
    // refused and digits[0] below exists.
    if (fileName.size() <= kPrefix.size() + kSuffix.size() || !fileName.starts_with(kPrefix) ||
        !fileName.ends_with(kSuffix))
        return std::nullopt;
    const std::string_view digits =
        fileName.substr(kPrefix.size(), fileName.size() - kPrefix.size() - kSuffix.size());
    // Refuses "0" as well as "007": each pid has one spelling, and kill is never given 0, which
    // would mean the caller's own process group.
    if (digits[0] == '0') return std::nullopt;
    unsigned long long pid = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        pid = pid * 10 + unsigned(c - '0');
        // Tested after every digit, so a long run of digits is refused before pid can overflow.
        if (pid > static_cast<unsigned long long>(std::numeric_limits<pid_t>::max()))
            return std::nullopt;
    }
    return static_cast<pid_t>(pid);
}

std::string SaveRecovery(const std::string& dir, const AlignProject& project, pid_t pid) {
    if (dir.empty())
        throw FileError("Cannot save a recovery copy in", dir,
                        "neither XDG_STATE_HOME nor HOME names an absolute folder");
    MakeFolders(dir);
    const std::string path = RecoveryFile(dir, pid);
    SaveProject(path, project);
    return path;
}

std::string SaveRecovery(const std::string& dir, const AlignProject& project) {
    return SaveRecovery(dir, project, ::getpid());
}

std::vector<std::string> OrphanRecoveries(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        if (errno == ENOENT) return {};
        throw FileError("Cannot read the folder", dir, errno);
    }
    struct Found {
        std::string path;
        timespec mtime;
    };
    std::vector<Found> found;
    // readdir gives null both at the end and on failure, and only errno tells them apart, so it is
    // cleared before each call.
    errno = 0;
    while (const dirent* e = ::readdir(d)) {
        const std::optional<pid_t> pid = RecoveryPid(e->d_name);
        struct stat st {};
        std::string path = dir + "/" + e->d_name;
        // lstat does not follow links, so a symbolic link is left out. A file removed since
        // readdir named it fails here and is skipped.
        if (pid && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !Running(*pid))
            found.push_back({std::move(path), st.st_mtim});
        // lstat and kill above may have set errno.
        errno = 0;
    }
    // Kept before closedir, which may change errno.
    const int err = errno;
    ::closedir(d);
    if (err != 0) throw FileError("Cannot read the folder", dir, err);
    std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) {
        if (x.mtime.tv_sec != y.mtime.tv_sec) return x.mtime.tv_sec > y.mtime.tv_sec;
        if (x.mtime.tv_nsec != y.mtime.tv_nsec) return x.mtime.tv_nsec > y.mtime.tv_nsec;
        return x.path < y.path;
    });
    std::vector<std::string> paths;
    paths.reserve(found.size());
    for (Found& f : found) paths.push_back(std::move(f.path));
    return paths;
}

void RemoveRecovery(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throw FileError("Cannot remove the recovery copy", path, errno);
}

} // namespace qm
