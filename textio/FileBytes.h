// FileBytes: reading a whole file and replacing a file safely.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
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

// A piece of an input as a reader shows it to an InputScreen before it reads on.
struct InputPiece {
    std::string_view bytes;
    std::size_t offset = 0; // bytes of the input before the piece
    bool sized = false;     // the input is a regular file of known size, which ends the reading
    bool more = false;      // more input follows the piece
};

// Looks at an input while it is read, so that one not worth reading is given up early;
// false gives it up.  A regular file of known size shows its first piece (at most 64 KiB)
// before anything else is read or held; any other input (a pipe, a device, a file whose size
// the system does not tell) shows every piece, in order, each once the reader knows whether
// more input follows it.  Every piece but the last is 64 KiB long.
using InputScreen = std::function<bool(const InputPiece&)>;

// ReadFileBytes, showing the input to screen as it is read; nothing when screen gave it up.
std::optional<std::string> ReadFileBytes(const std::string& path, const InputScreen& screen);

// A file's bytes held for reading.  The file is read into memory (ReadFileBytes), not mapped:
// a mapped file that another program shortens kills the reader with SIGBUS, where a read only
// comes up short and is reported.  Throws FileError.
// With a screen, the input is shown to it as ReadFileBytes shows it; when the screen gives it
// up, GivenUp() is true and View() is empty.
class MappedFile {
public:
    explicit MappedFile(const std::string& path, const InputScreen& screen = {});
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    std::string_view View() const noexcept { return view_; }
    bool GivenUp() const noexcept { return givenUp_; }

private:
    std::unique_ptr<char[]> buffer_; // a regular file's bytes, never zero-filled first
    std::string bytes_;              // any other input's bytes
    std::string_view view_;
    bool givenUp_ = false;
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
// flushed.  An existing file keeps its permission bits, and its owner and group where the
// system lets the writer give them (the superuser can; anyone else keeps the file's group
// when they belong to it, and otherwise gets the file as their own, as a new file would be);
// a symbolic link is written through, also one whose target does not exist yet (the target
// is created).  The temporary file has a short name of fixed length, so any name the folder
// accepts can be written.  A read-only existing file is refused as it would be by opening it
// for writing.  Throws FileError naming path (never the temporary file); on failure path is
// unchanged.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// The same for bytes made piece by piece: produce hands each piece to the sink in turn, so a
// big text need not be held whole in its file form.  An exception from produce fails the
// write like any other, leaving path unchanged.
using ByteSink = std::function<void(std::string_view)>;
using ByteProducer = std::function<void(const ByteSink&)>;
void WriteFileAtomically(const std::string& path, const ByteProducer& produce);

// WriteFileAtomically in two steps, for writing several files all or none: the constructor
// writes the new bytes to the temporary file, Commit puts it in path's place.  Until Commit,
// path is unchanged, and a replacement destroyed uncommitted removes its temporary file.  An
// existing device or pipe has nothing to keep and is written in place by the constructor.
// Both steps throw FileError naming path.
class FileReplacement {
public:
    FileReplacement(const std::string& path, const ByteProducer& produce);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    void Commit();

private:
    std::string requested_; // the path as given, for messages
    std::string target_;    // the file the temporary file replaces (links followed)
    std::string temp_;      // the temporary file; empty once committed or when written in place
};

// Whether writing to a and to b writes one file: both exist and are the same file (the same
// device and inode, so hard links and symbolic links count), or neither exists and both name
// the same place once links and the spelling of the folder (".", "..", links) are resolved.
bool SameFile(const std::string& a, const std::string& b);

} // namespace qm
