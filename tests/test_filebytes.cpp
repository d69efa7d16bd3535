// Tests of whole-file reading and the safe replacement of files.
#include "textio/FileBytes.h"

#include "TestInputs.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qm;
using qm::test::kAddressSanitizer;
using qm::test::ReadAll;
using qm::test::TempDir;

namespace {

TEST(ReadFileBytes, ReadsEveryByteAndNamesAMissingFile) {
    TempDir dir;
    // The explicit length of 4 is needed because the literal holds a zero byte: built from the
    // pointer alone, the string would end after "a".
    const std::string bytes("a\0b\xff", 4);
    EXPECT_EQ(ReadFileBytes(dir.Write("f", bytes)), bytes);
    try {
        ReadFileBytes(dir.File("missing.txt"));
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot open \"" + dir.File("missing.txt") + "\": No such file or directory");
    }
    EXPECT_THROW(ReadFileBytes(dir.Path()), FileError); // a folder is not a text file
}

TEST(ReadFileHead, ReadsOnlyTheStartButKnowsTheSize) {
    TempDir dir;
    std::size_t size = 0;
    // The text returned stops at the limit of 10 bytes, while size still reports all 5000 bytes of
    // the file.
    EXPECT_EQ(ReadFileHead(dir.Write("f", std::string(5000, 'x')), 10, size), "xxxxxxxxxx");
    EXPECT_EQ(size, 5000u);
}

TEST(WriteFileAtomically, CreatesAndReplacesWithoutLeftovers) {
    TempDir dir;
    const std::string p = dir.File("out.txt");
    WriteFileAtomically(p, "first");
    WriteFileAtomically(p, "second, longer");
    EXPECT_EQ(ReadAll(p), "second, longer");
    EXPECT_EQ(dir.Count(), 1u); // no temporary file stays behind
}

TEST(WriteFileAtomically, KeepsModeAndWritesThroughLinks) {
    TempDir dir;
    const std::string target = dir.Write("target.txt", "old");
    ::chmod(target.c_str(), 0640);
    const std::string link = dir.File("link.txt");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    WriteFileAtomically(link, "new");
    EXPECT_EQ(ReadAll(target), "new");
    struct stat st {};
    // lstat() looks at the link itself. Had the new file been put in the link's place, S_ISLNK
    // would fail here even though reading through the name still gave "new".
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // 0640 differs from what a newly created file gets under the common umask 022, which is 0644,
    // so the mode must have been carried over from the old file.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(WriteFileAtomically, WritesThroughADanglingLink) {
    TempDir dir;
    const std::string link = dir.File("link.txt");
    // A relative link target counts from the folder of the link, not from the working directory of
    // the process, so the new file has to appear inside the temporary folder.
    ASSERT_EQ(::symlink("target.txt", link.c_str()), 0); // relative, and the target is missing
    WriteFileAtomically(link, "new");
    EXPECT_EQ(ReadAll(dir.File("target.txt")), "new");
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(dir.Count(), 2u);
}

TEST(WriteFileAtomically, AcceptsANameOfTheGreatestLength) {
    TempDir dir;
    // Common Linux file systems allow 255 bytes in one name. A temporary name made by adding a
    // suffix to the target's name would be too long for the second length, and for the first with
    // a suffix of more than 5 bytes.
    for (const std::size_t length : {250u, 255u}) {
        const std::string p = dir.File(std::string(length, 'n'));
        WriteFileAtomically(p, "x");
        WriteFileAtomically(p, "y"); // and replaces it
        EXPECT_EQ(ReadAll(p), "y");
    }
    EXPECT_EQ(dir.Count(), 2u);
}

TEST(MappedFile, AFileShortenedWhileItIsReadIsAnErrorNotACrash) {
    // Another thread keeps cutting the file to nothing and growing it again; every read either
    // sees bytes of the file or reports an error naming it.  (A mapped file died of SIGBUS.)
    TempDir dir;
    const std::string p = dir.Write("moving", std::string(1 << 21, 'm'));
    // Atomic because this thread sets it while the cutter thread reads it.
    std::atomic<bool> stop{false};
    std::thread cutter([&] {
        while (!stop) {
            ::truncate(p.c_str(), 0);
            ::truncate(p.c_str(), 1 << 21);
        }
    });
    for (int round = 0; round < 300; ++round) {
        try {
            const MappedFile file(p);
            std::size_t sum = 0;
            for (const char c : file.View()) sum += static_cast<unsigned char>(c);
            // Bytes of the regrown file read as zero and the original ones as 'm', so the sum
            // can't exceed 'm' for each byte. Adding them up also touches the whole view, which is
            // where a read past a shortened end would show.
            EXPECT_LE(sum, file.View().size() * 'm');
        } catch (const FileError& e) {
            EXPECT_EQ(e.Path(), p);
        }
    }
    // The flag must be set before join(), since the cutter loops until it sees it.
    stop = true;
    cutter.join();
}

TEST(ReadFileHead, AnEndlessDeviceIsNotReadToItsEnd) {
    std::size_t size = 0;
    EXPECT_EQ(ReadFileHead("/dev/zero", 10, size), std::string(10, '\0'));
    // A device has no length to report, so size is the number of bytes actually read. For the
    // regular file of 5000 bytes above it was the full length.
    EXPECT_EQ(size, 10u);
}

TEST(ReadFileBytes, AnEndlessInputEndsInAFileErrorWhenMemoryRunsOut) {
    if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer needs more address space";
    // In a child limited to 256 MB of address space, so that memory runs out soon.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit lim{256u << 20, 256u << 20};
        ::setrlimit(RLIMIT_AS, &lim);
        // The child reports through its exit code alone: 0 for the expected message, 1 if the read
        // returned, 2 for a FileError with another text. It leaves by _exit() so that it neither
        // runs the remaining tests nor flushes output buffers copied from the parent.
        try {
            ReadFileBytes("/dev/zero");
            ::_exit(1);
        } catch (const FileError& e) {
            ::_exit(std::string(e.what()) == "Cannot read \"/dev/zero\": not enough memory" ? 0 : 2);
        } catch (...) {
            ::_exit(3);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WEXITSTATUS means something only after a normal exit, so a child killed by a signal has to
    // be caught here first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0); // 3: another exception than FileError
}

TEST(ReadFilePieces, HandsOnEveryByteInOrderUntilTold) {
    TempDir dir;
    std::string bytes;
    // Since 7 is odd, i * 7 runs through all 256 byte values before it repeats, zero bytes and
    // bytes above 0x7F included.
    for (int i = 0; i < 200'000; ++i) bytes += static_cast<char>(i * 7);
    const std::string p = dir.Write("pieces", bytes);
    std::string got;
    ReadFilePieces(p, [&](std::string_view piece) {
        got.append(piece);
        return true;
    });
    EXPECT_EQ(got, bytes);
    int calls = 0;
    // The callback returns true on its first call (1 < 2) and false on its second (2 < 2), so a
    // third call would mean that the refusal was ignored.
    ReadFilePieces(p, [&](std::string_view) { return ++calls < 2; });
    EXPECT_EQ(calls, 2);
}

TEST(WriteFileAtomically, AMissingFolderIsReportedWithTheFileName) {
    TempDir dir;
    const std::string p = dir.File("no/such/folder/out.txt");
    try {
        WriteFileAtomically(p, "x");
        FAIL() << "no error";
    } catch (const FileError& e) {
        // The message must carry the name the caller asked for, not that of a temporary file.
        EXPECT_EQ(std::string(e.what()), "Cannot create \"" + p + "\": No such file or directory");
    }
}

// A file size limit makes write() stop short, as a full disk does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // Going past the limit raises SIGXFSZ, which by default ends the process. With the signal
        // ignored, write() fails with an error instead, which is the path the test wants.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = saved_;
        // Only the soft limit is lowered. The hard limit keeps its value, so the destructor can
        // raise the soft one again without special rights.
        lim.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        // The handler comes back after the limit is lifted, so there is no moment when the low
        // limit holds and the signal could end the process.
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST(WriteFileAtomically, AShortWriteFailsAndKeepsThePreviousFile) {
    TempDir dir;
    const std::string p = dir.Write("keep.txt", "the user's previous work");
    {
        // The limit applies to the whole process, so it is confined to this block. The destructor
        // lifts it also when FAIL() returns early from the test.
        FileSizeLimit limit(1000);
        try {
            WriteFileAtomically(p, std::string(100000, 'x'));
            FAIL() << "no error";
        } catch (const FileError& e) {
            EXPECT_EQ(e.Path(), p);
            // rfind() with position 0 can match only at the start, so this checks the prefix and
            // leaves the system's reason after the colon open.
            EXPECT_EQ(std::string(e.what()).rfind("Cannot write \"" + p + "\": ", 0), 0u)
                << e.what();
        }
    }
    EXPECT_EQ(ReadAll(p), "the user's previous work");
    EXPECT_EQ(dir.Count(), 1u);
}

} // namespace

namespace {

TEST(WriteFileAtomically, KeepsTheOwnerAndGroupOfAnotherUsersFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file to another user";
    TempDir dir;
    const std::string p = dir.Write("theirs.txt", "old");
    // chown() takes plain numbers, so these ids need not belong to existing accounts.
    ASSERT_EQ(::chown(p.c_str(), 4321, 4322), 0);
    ::chmod(p.c_str(), 0640);
    WriteFileAtomically(p, "new");
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
    // The wider mask 07777 also covers the set-user-ID, set-group-ID and sticky bits, so none of
    // them may have been added.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadAll(p), "new");
}

TEST(FileReplacement, ChangesNothingUntilCommitted) {
    TempDir dir;
    const std::string p = dir.Write("f.txt", "old");
    const auto produce = [](const ByteSink& sink) { sink("new"); };
    {
        FileReplacement dropped(p, produce);
        EXPECT_EQ(ReadAll(p), "old");
    }
    EXPECT_EQ(ReadAll(p), "old");
    EXPECT_EQ(dir.Count(), 1u); // the temporary file went with the replacement
    FileReplacement kept(p, produce);
    kept.Commit();
    EXPECT_EQ(ReadAll(p), "new");
    // The replacement is still alive here, so the temporary file must be gone through Commit()
    // itself and not through the destructor.
    EXPECT_EQ(dir.Count(), 1u);
}

TEST(SameFile, ComparesFilesByIdentityAndMissingOnesByPlace) {
    TempDir dir;
    const std::string x = dir.Write("x", "x"), y = dir.Write("y", "y");
    ::mkdir(dir.File("sub").c_str(), 0700);
    ASSERT_EQ(::link(x.c_str(), dir.File("hard").c_str()), 0);
    ASSERT_EQ(::symlink("x", dir.File("soft").c_str()), 0);
    // "new" is never created. The rows that use it have no file identity to compare and depend on
    // the folder and name the path leads to.
    ASSERT_EQ(::symlink("new", dir.File("dangling").c_str()), 0);
    const struct {
        const char* what;
        std::string a, b;
        bool same;
    } rows[] = {
        {"one spelling", x, x, true},
        {"./ before the name", x, dir.Path() + "/./x", true},
        {"a detour through a folder", x, dir.File("sub/../x"), true},
        {"a hard link", x, dir.File("hard"), true},
        {"a symbolic link", dir.File("soft"), x, true},
        {"two files", x, y, false},
        {"a missing file in two spellings", dir.File("new"), dir.File("sub/../new"), true},
        {"a link to a missing file, and that file", dir.File("dangling"), dir.File("new"), true},
        {"two missing files", dir.File("new"), dir.File("other"), false},
        {"a file and a missing one", x, dir.File("new"), false},
    };
    for (const auto& r : rows) EXPECT_EQ(SameFile(r.a, r.b), r.same) << r.what;
}

TEST(ReadFileBytes, ShowsAPipeToTheScreenPieceByPieceAndStopsWhenTold) {
    constexpr std::size_t kPiece = 65536;
    const struct {
        const char* what;
        std::size_t size;
        // For 2 * 65536 + 7 bytes the pieces start at 0, 65536 and 131072, and the last holds 7
        // bytes. With exactly 2 * 65536 bytes the second piece is full and yet must say that
        // nothing follows, so the reader has to know of the end before it shows that piece.
        std::vector<std::pair<std::size_t, bool>> pieces; // offset and "more follows"
    } rows[] = {
        {"a short input is one last piece", 100, {{0, false}}},
        {"two and a bit pieces", 2 * kPiece + 7, {{0, true}, {kPiece, true}, {2 * kPiece, false}}},
        {"an input ending with a whole piece", 2 * kPiece, {{0, true}, {kPiece, false}}},
    };
    for (const auto& r : rows) {
        qm::test::FedPipe pipe(std::string(r.size, 'a'));
        std::vector<std::pair<std::size_t, bool>> seen;
        const auto bytes = ReadFileBytes(pipe.Path(), [&](const InputPiece& p) {
            // A pipe can't tell its length in advance, so no piece may claim a known size.
            EXPECT_FALSE(p.sized) << r.what;
            seen.emplace_back(p.offset, p.more);
            return true;
        });
        ASSERT_TRUE(bytes) << r.what;
        EXPECT_EQ(bytes->size(), r.size) << r.what;
        EXPECT_EQ(seen, r.pieces) << r.what;
    }
    // Given up at its first piece, a long input is not read on.
    qm::test::FedPipe pipe(std::string(16u << 20, 'a'));
    EXPECT_FALSE(ReadFileBytes(pipe.Path(), [](const InputPiece&) { return false; }));
    // Of the 16 MiB on offer less than 8 MiB may have gone into the pipe. The margin leaves room
    // for what the pipe buffers beyond the piece that was read.
    EXPECT_LT(pipe.Written(), 8u << 20);
}

TEST(MappedFile, ShowsARegularFileItsFirstPieceBeforeHoldingIt) {
    if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer needs more address space";
    TempDir dir;
    const std::string p = dir.File("sparse");
    // Lengthening a file with truncate() adds bytes that read as zero, so "abc" is followed by a
    // zero byte, which the check of the first piece below relies on.
    ASSERT_EQ(::truncate(dir.Write("sparse", "abc").c_str(), 1l << 30), 0); // 1 GiB, mostly holes
    // Held whole, the file would not fit the child's memory.
    const int status = qm::test::RunLimited([&] {
        int shown = 0;
        bool first = false;
        const MappedFile file(p, [&](const InputPiece& piece) {
            ++shown;
            first = piece.sized && piece.more && piece.offset == 0 &&
                    piece.bytes.substr(0, 4) == std::string_view("abc\0", 4);
            // Returning false gives the file up at its first piece, so the rest is never held.
            // GivenUp() must then be true, and shown stays 1 only if no further piece is offered.
            return false;
        });
        return file.GivenUp() && shown == 1 && first ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
}

} // namespace
