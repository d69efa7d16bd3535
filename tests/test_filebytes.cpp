// Tests of whole-file reading and the safe replacement of files.
#include "textio/FileBytes.h"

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
using qm::test::ReadAll;
using qm::test::TempDir;

namespace {

TEST(ReadFileBytes, ReadsEveryByteAndNamesAMissingFile) {
    TempDir dir;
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
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(WriteFileAtomically, WritesThroughADanglingLink) {
    TempDir dir;
    const std::string link = dir.File("link.txt");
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
            EXPECT_LE(sum, file.View().size() * 'm');
        } catch (const FileError& e) {
            EXPECT_EQ(e.Path(), p);
        }
    }
    stop = true;
    cutter.join();
}

TEST(ReadFileHead, AnEndlessDeviceIsNotReadToItsEnd) {
    std::size_t size = 0;
    EXPECT_EQ(ReadFileHead("/dev/zero", 10, size), std::string(10, '\0'));
    EXPECT_EQ(size, 10u);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST(ReadFileBytes, AnEndlessInputEndsInAFileErrorWhenMemoryRunsOut) {
    if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer needs more address space";
    // In a child limited to 256 MB of address space, so that memory runs out soon.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit lim{256u << 20, 256u << 20};
        ::setrlimit(RLIMIT_AS, &lim);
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
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0); // 3: another exception than FileError
}

TEST(ReadFilePieces, HandsOnEveryByteInOrderUntilTold) {
    TempDir dir;
    std::string bytes;
    for (int i = 0; i < 200'000; ++i) bytes += static_cast<char>(i * 7);
    const std::string p = dir.Write("pieces", bytes);
    std::string got;
    ReadFilePieces(p, [&](std::string_view piece) {
        got.append(piece);
        return true;
    });
    EXPECT_EQ(got, bytes);
    int calls = 0;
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
        EXPECT_EQ(std::string(e.what()), "Cannot create \"" + p + "\": No such file or directory");
    }
}

// A file size limit makes write() stop short, as a full disk does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = saved_;
        lim.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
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
        FileSizeLimit limit(1000);
        try {
            WriteFileAtomically(p, std::string(100000, 'x'));
            FAIL() << "no error";
        } catch (const FileError& e) {
            EXPECT_EQ(e.Path(), p);
            EXPECT_EQ(std::string(e.what()).rfind("Cannot write \"" + p + "\": ", 0), 0u)
                << e.what();
        }
    }
    EXPECT_EQ(ReadAll(p), "the user's previous work");
    EXPECT_EQ(dir.Count(), 1u);
}

} // namespace
