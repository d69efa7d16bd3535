// FileBytes: reading a whole file and replacing a file safely.
#include "textio/FileBytes.h"

#include <algorithm>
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

namespace {

constexpr std::size_t kPiece = 65536;

// Reads on after the first `have` bytes of out, which hold the start of a regular file of
// size bytes.  The file may have grown since; then it is read to its new end.
void ReadSizedRest(int fd, std::string& out, std::size_t have, std::size_t size,
                   const std::string& path) {
    out.resize(size);
    out.resize(have + ReadUpTo(fd, out.data() + have, size - have, path));
    // Another program shortened the file between fstat and read: what was read is not the
    // file, so say so rather than hand on a part of it.
    if (out.size() < size)
        throw FileError("Cannot read", path, "the file became shorter while it was read");
    char buf[kPiece];
    for (;;) {
        const std::size_t n = ReadUpTo(fd, buf, sizeof buf, path);
        out.append(buf, n);
        if (n < sizeof buf) break;
    }
}

// Reads an input of unknown size (a pipe, a device) to its end, showing each piece to screen
// once the next read has told whether more input follows.  False when screen gave it up.
bool ReadUnsized(int fd, std::string& out, const InputScreen& screen, const std::string& path) {
    std::size_t shown = 0; // bytes of out shown to screen
    for (;;) {
        const std::size_t at = out.size();
        out.resize(at + kPiece);
        const std::size_t n = ReadUpTo(fd, out.data() + at, kPiece, path);
        out.resize(at + n);
        if (screen && n > 0 && shown < at) {
            if (!screen({std::string_view(out).substr(shown, at - shown), shown, false, true}))
                return false;
            shown = at;
        }
        if (n < kPiece) break;
    }
    return !screen || shown == out.size() ||
           screen({std::string_view(out).substr(shown), shown, false, false});
}

// The size of a regular file whose size the system tells; 0 for any other input.
std::size_t KnownSize(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return 0;
    return static_cast<std::size_t>(st.st_size);
}

} // namespace

std::optional<std::string> ReadFileBytes(const std::string& path, const InputScreen& screen) {
    Fd fd(OpenForReading(path));
    std::string out;
    try {
        const std::size_t size = KnownSize(fd.Get());
        if (size == 0) {
            if (!ReadUnsized(fd.Get(), out, screen, path)) return std::nullopt;
            return out;
        }
        out.resize(std::min(size, kPiece));
        const std::size_t head = ReadUpTo(fd.Get(), out.data(), out.size(), path);
        if (head == out.size() && screen && !screen({std::string_view(out), 0, true, size > head}))
            return std::nullopt;
        ReadSizedRest(fd.Get(), out, head, size, path);
    } catch (const std::bad_alloc&) {
        throw FileError("Cannot read", path, "not enough memory");
    }
    return out;
}

std::string ReadFileBytes(const std::string& path) {
    return *ReadFileBytes(path, InputScreen());
}

MappedFile::MappedFile(const std::string& path, const InputScreen& screen) {
    {
        Fd fd(OpenForReading(path));
        const std::size_t size = KnownSize(fd.Get());
        if (size > 0) {
            // The first piece is shown to the screen before the whole file is held.
            char head[kPiece];
            const std::size_t headSize = std::min(size, kPiece);
            if (ReadUpTo(fd.Get(), head, headSize, path) < headSize)
                throw FileError("Cannot read", path, "the file became shorter while it was read");
            if (screen && !screen({std::string_view(head, headSize), 0, true, size > headSize})) {
                givenUp_ = true;
                return;
            }
            try {
                buffer_.reset(new char[size + 1]);
            } catch (const std::bad_alloc&) {
                throw FileError("Cannot read", path, "not enough memory");
            }
            std::memcpy(buffer_.get(), head, headSize);
            // One byte more than the size: a file that grew since fstat is read again whole.
            const std::size_t got =
                headSize + ReadUpTo(fd.Get(), buffer_.get() + headSize, size + 1 - headSize, path);
            if (got < size)
                throw FileError("Cannot read", path, "the file became shorter while it was read");
            if (got == size) {
                view_ = std::string_view(buffer_.get(), size);
                return;
            }
            buffer_.reset();
        }
    }
    std::optional<std::string> bytes = ReadFileBytes(path, screen);
    givenUp_ = !bytes;
    if (bytes) bytes_ = std::move(*bytes);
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

// Gives the temporary file fd the owner, group and permission bits of the file it replaces
// (st), or a new file's bits.  An owner the system does not let this process give is left as
// it is: the group alone is tried next, and failing that the file is the writer's.
void KeepOwnerAndMode(int fd, const struct stat* st, const std::string& requested) {
    const bool givenAway = st && (st->st_uid != ::geteuid() || st->st_gid != ::getegid());
    if (givenAway && ::fchown(fd, st->st_uid, st->st_gid) != 0 &&
        ::fchown(fd, static_cast<uid_t>(-1), st->st_gid) != 0) {
        // Not permitted: the file stays the writer's, as a new file would be.
    }
    // After the owner: giving a file away clears its set-user-id and set-group-id bits.
    if (::fchmod(fd, st ? (st->st_mode & 07777) : NewFileMode()) != 0)
        throw FileError("Cannot create", requested, errno);
}

} // namespace

FileReplacement::FileReplacement(const std::string& requested, const ByteProducer& produce)
    : requested_(requested) {
    struct stat st {};
    const bool exists = ::stat(requested.c_str(), &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode)) throw FileError("Cannot create", requested, EISDIR);
        if (!S_ISREG(st.st_mode)) {
            // A device or a pipe is written in place: there is nothing to keep.
            Fd fd(::open(requested.c_str(), O_WRONLY | O_CLOEXEC));
            if (fd.Get() < 0) throw FileError("Cannot create", requested, errno);
            produce([&](std::string_view piece) { WriteAll(fd.Get(), piece, requested); });
            return;
        }
        if (::access(requested.c_str(), W_OK) != 0)
            throw FileError("Cannot create", requested, errno);
    }
    // A link is written through: the new file replaces the link's target, never the link, also
    // when the target does not exist yet.
    target_ = FollowLinks(requested);
    // A fixed short name: a name of the folder's greatest length must still leave room for it.
    std::string temp = Folder(target_) + "/.qm-XXXXXX";
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.Get() < 0) throw FileError("Cannot create", requested, errno);
    try {
        produce([&](std::string_view piece) { WriteAll(fd.Get(), piece, requested); });
        KeepOwnerAndMode(fd.Get(), exists ? &st : nullptr, requested);
        if (::fsync(fd.Get()) != 0 && errno != EINVAL)
            throw FileError("Cannot write", requested, errno);
        if (::close(fd.Release()) != 0) throw FileError("Cannot write", requested, errno);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    temp_ = std::move(temp);
}

FileReplacement::~FileReplacement() {
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

void FileReplacement::Commit() {
    if (temp_.empty()) return;
    if (::rename(temp_.c_str(), target_.c_str()) != 0)
        throw FileError("Cannot create", requested_, errno);
    temp_.clear();
}

void WriteFileAtomically(const std::string& path, const ByteProducer& produce) {
    FileReplacement(path, produce).Commit();
}

namespace {

// Where a write to path lands, as SameFile compares it.
struct WritePlace {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string where; // for a missing file: its resolved folder and its name
};

WritePlace PlaceOf(const std::string& path) {
    WritePlace place;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        place.exists = true;
        place.device = st.st_dev;
        place.inode = st.st_ino;
        return place;
    }
    const std::string target = FollowLinks(path);
    std::string folder = Folder(target);
    char resolved[PATH_MAX];
    if (::realpath(folder.c_str(), resolved)) folder = resolved;
    place.where = folder + "/" + target.substr(target.rfind('/') + 1);
    return place;
}

} // namespace

bool SameFile(const std::string& a, const std::string& b) {
    const WritePlace pa = PlaceOf(a), pb = PlaceOf(b);
    if (pa.exists != pb.exists) return false;
    if (pa.exists) return pa.device == pb.device && pa.inode == pb.inode;
    return pa.where == pb.where;
}

} // namespace qm
