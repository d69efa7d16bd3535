// Tests of recovery copies: where they live, writing one, and finding those of processes that
// are gone.
#include "project/ProjectError.h"
#include "project/ProjectReader.h"
#include "project/Recovery.h"
#include "textio/FileBytes.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qm;
using qm::test::TempDir;

namespace {

// The pid of a child that has exited and been reaped: no process has it (until the system
// hands it out again, which it does only after going round all others).
pid_t DeadPid() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

AlignProject OneRow() {
    AlignProject p;
    p.panes = {LineList{"One."}, LineList{"Un."}};
    p.rows = {{RowStatus::Confirmed, 0.5}};
    return p;
}

void SetAge(const std::string& path, int secondsAgo) {
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
}

TEST(Recovery, FolderFromTheEnvironment) {
    const struct {
        const char *xdg, *home, *want;
    } cases[] = {
        {"/state", "/home/u", "/state/quillmesh"},
        {nullptr, "/home/u", "/home/u/.local/state/quillmesh"},
        {"state", "/home/u", "/home/u/.local/state/quillmesh"}, // relative: ignored
        {"", "/home/u", "/home/u/.local/state/quillmesh"},
        {nullptr, "home", ""},
        {nullptr, nullptr, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecoveryDirFrom(c.xdg, c.home), c.want)
            << (c.xdg ? c.xdg : "unset") << ", " << (c.home ? c.home : "unset");
}

TEST(Recovery, FileNamesAndTheirPids) {
    EXPECT_EQ(RecoveryFile("/s/quillmesh", 4321), "/s/quillmesh/recovery-4321.qmalign");
    const struct {
        const char* name;
        std::optional<pid_t> want;
    } cases[] = {
        {"recovery-4321.qmalign", 4321},
        {"recovery-1.qmalign", 1},
        {"recovery-.qmalign", std::nullopt},
        {"recovery-0.qmalign", std::nullopt},  // no process has pid 0 (kill would signal ours)
        {"recovery-012.qmalign", std::nullopt}, // not as this program writes it
        {"recovery--5.qmalign", std::nullopt},
        {"recovery-+5.qmalign", std::nullopt},
        {"recovery-12a.qmalign", std::nullopt},
        {"recovery-99999999999999999999.qmalign", std::nullopt}, // too large for a pid
        {"recovery-12.qmalign.tmp", std::nullopt},
        {"Recovery-12.qmalign", std::nullopt},
        {"work.qmalign", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(RecoveryPid(c.name), c.want) << c.name;
}

TEST(Recovery, SavesInAPrivateFolderAndReadsBack) {
    TempDir tmp;
    const std::string dir = tmp.File("state/quillmesh");
    const std::string path = SaveRecovery(dir, OneRow());
    EXPECT_EQ(path, RecoveryFile(dir, ::getpid()));
    EXPECT_TRUE(SameProject(LoadProject(path), OneRow()));
    for (const std::string& folder : {tmp.File("state"), dir}) {
        struct stat st{};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0) << folder;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
    // Saving again replaces the copy.
    AlignProject changed = OneRow();
    changed.rows[0].status = RowStatus::Edited;
    EXPECT_EQ(SaveRecovery(dir + "/", changed, ::getpid()), dir + "//recovery-" +
                                                                 std::to_string(::getpid()) +
                                                                 ".qmalign");
    EXPECT_TRUE(SameProject(LoadProject(path), changed));
}

TEST(Recovery, SaveRefusals) {
    TempDir tmp;
    // No folder to save in.
    EXPECT_THROW(SaveRecovery("", OneRow()), FileError);
    // A file where the folder should be.
    const std::string blocker = tmp.Write("blocker", "x");
    try {
        SaveRecovery(blocker + "/quillmesh", OneRow());
        FAIL() << "saved under a file";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(blocker), std::string::npos) << e.what();
    }
    // A project that breaks its invariant.
    AlignProject broken = OneRow();
    broken.rows.clear();
    EXPECT_THROW(SaveRecovery(tmp.File("q"), broken), ProjectError);
}

// Copies of processes that are gone, newest first; the copy of a running process, a file of
// another name, and a folder of a dead process's name are left out.
TEST(Recovery, ListsTheCopiesOfDeadProcessesNewestFirst) {
    TempDir tmp;
    const std::string dir = tmp.File("quillmesh");
    const pid_t dead1 = DeadPid(), dead2 = DeadPid(), dead3 = DeadPid();
    const std::string older = SaveRecovery(dir, OneRow(), dead1);
    const std::string newest = SaveRecovery(dir, OneRow(), dead2);
    const std::string oldest = SaveRecovery(dir, OneRow(), dead3);
    SetAge(older, 200);
    SetAge(newest, 100);
    SetAge(oldest, 300);
    SaveRecovery(dir, OneRow()); // this process: running
    SaveRecovery(dir, OneRow(), 1); // init: running, though not ours to signal
    tmp.Write("quillmesh/work.qmalign", "x");
    tmp.Write("quillmesh/recovery-x.qmalign", "x");
    std::filesystem::create_directory(RecoveryFile(dir, DeadPid()));
    EXPECT_EQ(OrphanRecoveries(dir), (std::vector<std::string>{newest, older, oldest}));

    RemoveRecovery(newest);
    RemoveRecovery(newest); // already gone: no error
    EXPECT_EQ(OrphanRecoveries(dir), (std::vector<std::string>{older, oldest}));
    // A folder that does not exist holds none; one that cannot be read is an error.
    EXPECT_TRUE(OrphanRecoveries(tmp.File("none")).empty());
    EXPECT_THROW(OrphanRecoveries(oldest), FileError);
}

} // namespace
