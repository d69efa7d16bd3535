// FileBytes: reading a whole file and replacing a file safely.
#pragma once

#include <cstddef>
#include <functional>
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

// Reads the whole file.  Throws FileError.
std::string ReadFileBytes(const std::string& path);

// A file's bytes mapped into memory for reading, without copying them.  Files that cannot be
// mapped (pipes, devices) are read instead.  Throws FileError.
class MappedFile {
public:
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    std::string_view View() const noexcept { return view_; }

private:
    void* map_ = nullptr;
    std::size_t size_ = 0;
    std::string copy_;
    std::string_view view_;
};

// Reads at most maxBytes from the start of the file and reports its size.  Throws FileError.
std::string ReadFileHead(const std::string& path, std::size_t maxBytes, std::size_t& fileSize);

// Replaces path by bytes without ever leaving a half-written file: the bytes go to a temporary
// file in the same folder, which is renamed over path only after every byte was written and
// flushed.  An existing file keeps its permission bits; a symbolic link is written through.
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
