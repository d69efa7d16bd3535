// Recovery: the copies of unsaved work a window keeps, and those a window that died left behind.
#pragma once

#include "project/AlignProject.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace qm {

// The recovery folder the environment names: $XDG_STATE_HOME/quillmesh when XDG_STATE_HOME is
// an absolute path, else $HOME/.local/state/quillmesh when HOME is one, else an empty string
// (no folder).
std::string DefaultRecoveryDir();

// The same for the given values of XDG_STATE_HOME and HOME; nullptr stands for unset.
std::string RecoveryDirFrom(const char* xdgStateHome, const char* home);

// The recovery copy of the window process pid: dir/recovery-PID.qmalign.
std::string RecoveryFile(const std::string& dir, pid_t pid);

// The process whose recovery copy a file name (without its folder) names: PID of
// "recovery-PID.qmalign", PID decimal digits of a positive pid_t without a leading zero;
// nothing for any other name.
std::optional<pid_t> RecoveryPid(std::string_view fileName);

// Writes project as the recovery copy of process pid in dir, atomically (SaveProject), and gives
// the file's path.  dir and the folders above it that are missing are made, open to their owner
// alone (mode 0700).  Throws FileError when dir is empty or cannot be made or the file cannot be
// written, ProjectError for a project that breaks its invariant.
std::string SaveRecovery(const std::string& dir, const AlignProject& project, pid_t pid);
// SaveRecovery for this process.
std::string SaveRecovery(const std::string& dir, const AlignProject& project);

// The recovery copies in dir whose process is no longer running (kill(pid, 0) fails with
// ESRCH), newest first by modification time (then by name); a file whose name RecoveryPid does
// not take is left out, and so is anything but a regular file.  A dir that does not exist holds
// none.  Throws FileError when dir cannot be read.
std::vector<std::string> OrphanRecoveries(const std::string& dir);

// Removes the recovery copy at path; one that is already gone is no error.  Throws FileError
// when it cannot be removed.
void RemoveRecovery(const std::string& path);

} // namespace qm
