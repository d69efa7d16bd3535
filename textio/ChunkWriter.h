// ChunkWriter: appending converted bytes to a string through a small buffer on the stack.
#pragma once

#include <cstddef>
#include <string>

namespace qm {

// Appends converted bytes to a string through a small buffer on the stack, so the result is
// neither zero-filled first nor sized for the worst case.  Each step of a converter asks for
// Room() before writing at most kStep bytes.
class ChunkWriter {
public:
    static constexpr std::size_t kStep = 32;

    explicit ChunkWriter(std::string& out) noexcept : out_(out) {}
    char* Start() noexcept { return buf_; }
    char* Room(char* o) {
        if (o > buf_ + sizeof buf_ - kStep) {
            out_.append(buf_, static_cast<std::size_t>(o - buf_));
            return buf_;
        }
        return o;
    }
    void Finish(char* o) { out_.append(buf_, static_cast<std::size_t>(o - buf_)); }

private:
    std::string& out_;
    char buf_[16384];
};

} // namespace qm
