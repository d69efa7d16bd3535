// FileBytes: reading a whole file and replacing a file safely.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qm {

// A file that could not be opened, read, created or written.  The message names the file and
// the system's reason, e.g. «Cannot open "a.txt": No such file or directory».
class FileError : public std::runtime_error {
public:
    FileError(const std::string& action, const std::string& path, int err);
    FileError(const std::string& action, const std::string& path, const std::string& reason);
    const std::string& Path() const noexcept { return path_; }

private:
    std::string path_;
};

// Reads the whole file; a pipe or device is read to its end.  Throws FileError when the file
// cannot be read, when a regular file shrinks while it is read, and when memory runs out
// ("Cannot read "a.txt": not enough memory") instead of std::bad_alloc.
std::string ReadFileBytes(const std::string& path);

// A file's bytes held for reading.  The file is read into memory (ReadFileBytes), not mapped:
// a mapped file that another program shortens kills the reader with SIGBUS, where a read only
// comes up short and is reported.  Throws FileError.
class MappedFile {
public:
    explicit MappedFile(const std::string& path);
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    std::string_view View() const noexcept { return view_; }

private:
    std::unique_ptr<char[]> buffer_; // a regular file's bytes, never zero-filled first
    std::string bytes_;              // any other input's bytes
    std::string_view view_;
};

// Reads at most maxBytes from the start of the file and reports its size.  For a pipe or device
// the size is only what was read: never more than maxBytes, so an endless input is not read to
// its end.  Throws FileError.
std::string ReadFileHead(const std::string& path, std::size_t maxBytes, std::size_t& fileSize);

// Reads the file from its start in pieces, handing each to take, until take returns false or
// the file ends.  Only one piece is held at a time.  Throws FileError.
void ReadFilePieces(const std::string& path, const std::function<bool(std::string_view)>& take);

// Replaces path by bytes without ever leaving a half-written file: the bytes go to a temporary
// file in the same folder, which is renamed over path only after every byte was written and
// flushed.  An existing file keeps its permission bits; a symbolic link is written through,
// also one whose target does not exist yet (the target is created).  The temporary file has a
// short name of fixed length, so any name the folder accepts can be written.
// A read-only existing file is refused as it would be by opening it for writing.
// Throws FileError naming path (never the temporary file); on failure path is unchanged.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// The same for bytes made piece by piece: produce hands each piece to the sink in turn, so a
// big text need not be held whole in its file form.  An exception from produce fails the
// write like any other, leaving path unchanged.
using ByteSink = std::function<void(std::string_view)>;
using ByteProducer = std::function<void(const ByteSink&)>;
void WriteFileAtomically(const std::string& path, const ByteProducer& produce);

} // namespace qm
