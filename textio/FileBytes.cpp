// FileBytes: reading a whole file and replacing a file safely.
#include "textio/FileBytes.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {
namespace {

// Closes a descriptor on every path.
class Fd {
public:
    explicit Fd(int fd) noexcept : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const noexcept { return fd_; }
    int Release() noexcept {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

int OpenForReading(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileError("Cannot open", path, errno);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw FileError("Cannot open", path, EISDIR);
    }
    return fd;
}

// Reads up to n bytes into p; returns how many were read before end of file.
std::size_t ReadUpTo(int fd, char* p, std::size_t n, const std::string& path) {
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, p + got, n - got);
        if (r < 0) {
            if (errno == EINTR) continue;
            throw FileError("Cannot read", path, errno);
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return got;
}

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            throw FileError("Cannot write", path, errno);
        }
        if (w == 0) throw FileError("Cannot write", path, ENOSPC);
        done += static_cast<std::size_t>(w);
    }
}

std::string Folder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

FileError::FileError(const std::string& action, const std::string& path, int err)
    : FileError(action, path, std::string(std::strerror(err))) {}

FileError::FileError(const std::string& action, const std::string& path, const std::string& reason)
    : std::runtime_error(action + " \"" + path + "\": " + reason), path_(path) {}

std::string ReadFileBytes(const std::string& path) {
    Fd fd(OpenForReading(path));
    struct stat st {};
    std::string out;
    try {
        const bool regular = ::fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode);
        if (regular && st.st_size > 0) out.resize(static_cast<std::size_t>(st.st_size));
        out.resize(ReadUpTo(fd.Get(), out.data(), out.size(), path));
        // Another program shortened the file between fstat and read: what was read is not the
        // file, so say so rather than hand on a part of it.
        if (regular && out.size() < static_cast<std::size_t>(st.st_size))
            throw FileError("Cannot read", path, "the file became shorter while it was read");
        // A file that grew, or one whose size is not known (a pipe), is read to its end.
        char buf[65536];
        for (;;) {
            const std::size_t n = ReadUpTo(fd.Get(), buf, sizeof buf, path);
            out.append(buf, n);
            if (n < sizeof buf) break;
        }
    } catch (const std::bad_alloc&) {
        throw FileError("Cannot read", path, "not enough memory");
    }
    return out;
}

MappedFile::MappedFile(const std::string& path) {
    {
        Fd fd(OpenForReading(path));
        struct stat st {};
        if (::fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            const auto size = static_cast<std::size_t>(st.st_size);
            try {
                buffer_.reset(new char[size + 1]);
            } catch (const std::bad_alloc&) {
                throw FileError("Cannot read", path, "not enough memory");
            }
            // One byte more than the size: a file that grew since fstat is read again whole.
            const std::size_t got = ReadUpTo(fd.Get(), buffer_.get(), size + 1, path);
            if (got < size)
                throw FileError("Cannot read", path, "the file became shorter while it was read");
            if (got == size) {
                view_ = std::string_view(buffer_.get(), size);
                return;
            }
            buffer_.reset();
        }
    }
    bytes_ = ReadFileBytes(path);
    view_ = bytes_;
}

std::string ReadFileHead(const std::string& path, std::size_t maxBytes, std::size_t& fileSize) {
    Fd fd(OpenForReading(path));
    std::string out(maxBytes, '\0');
    out.resize(ReadUpTo(fd.Get(), out.data(), maxBytes, path));
    struct stat st {};
    fileSize = out.size();
    if (::fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode))
        fileSize = static_cast<std::size_t>(st.st_size);
    return out;
}

void ReadFilePieces(const std::string& path, const std::function<bool(std::string_view)>& take) {
    Fd fd(OpenForReading(path));
    std::string buf(65536, '\0');
    for (;;) {
        const std::size_t n = ReadUpTo(fd.Get(), buf.data(), buf.size(), path);
        if (n == 0 || !take(std::string_view(buf.data(), n)) || n < buf.size()) return;
    }
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    WriteFileAtomically(path, [bytes](const ByteSink& sink) { sink(bytes); });
}

namespace {

// The file a chain of symbolic links ends at, which need not exist; path itself when it is no
// link.  A link that cannot be read, or a loop, leaves the path as far as it was followed.
std::string FollowLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat lst {};
        if (::lstat(path.c_str(), &lst) != 0 || !S_ISLNK(lst.st_mode)) break;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
        if (n <= 0) break;
        const std::string to(target, static_cast<std::size_t>(n));
        path = to[0] == '/' ? to : Folder(path) + "/" + to;
    }
    return path;
}

} // namespace

void WriteFileAtomically(const std::string& requested, const ByteProducer& produce) {
    std::string path = requested;
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode)) throw FileError("Cannot create", requested, EISDIR);
        if (!S_ISREG(st.st_mode)) {
            // A device or a pipe is written in place: there is nothing to keep.
            Fd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
            if (fd.Get() < 0) throw FileError("Cannot create", requested, errno);
            produce([&](std::string_view piece) { WriteAll(fd.Get(), piece, requested); });
            return;
        }
        if (::access(path.c_str(), W_OK) != 0) throw FileError("Cannot create", requested, errno);
    }
    // A link is written through: the new file replaces the link's target, never the link, also
    // when the target does not exist yet.
    path = FollowLinks(path);
    // A fixed short name: a name of the folder's greatest length must still leave room for it.
    std::string temp = Folder(path) + "/.qm-XXXXXX";
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.Get() < 0) throw FileError("Cannot create", requested, errno);
    try {
        produce([&](std::string_view piece) { WriteAll(fd.Get(), piece, requested); });
        if (::fchmod(fd.Get(), exists ? (st.st_mode & 07777) : NewFileMode()) != 0)
            throw FileError("Cannot create", requested, errno);
        if (::fsync(fd.Get()) != 0 && errno != EINVAL)
            throw FileError("Cannot write", requested, errno);
        if (::close(fd.Release()) != 0) throw FileError("Cannot write", requested, errno);
        if (::rename(temp.c_str(), path.c_str()) != 0)
            throw FileError("Cannot create", requested, errno);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
}

} // namespace qm
