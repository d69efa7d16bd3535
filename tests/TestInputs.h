// TestInputs: inputs for tests of reading that must end even when the reader does not stop
// by itself: a pipe that a thread feeds with a bounded number of bytes, and a child process
// with little memory.
#pragma once

#include <atomic>
#include <csignal>
#include <functional>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qm::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// Runs body in a child limited to 256 MB of address space and 60 seconds, and returns the
// status body returned (0 to 255), or -1 when the child did not end by returning.  The
// address sanitizer needs more address space: callers skip under it.
inline int RunLimited(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        const rlimit lim{256u << 20, 256u << 20};
        ::setrlimit(RLIMIT_AS, &lim);
        ::alarm(60);
        int status = 255;
        try {
            status = body();
        } catch (...) {
        }
        ::_exit(status);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A pipe whose other end a thread feeds with bytes and then closes; the reader opens it by
// name.  A reader that stops early leaves the rest unwritten (Written tells how much went in).
class FedPipe {
public:
    explicit FedPipe(std::string bytes) {
        std::signal(SIGPIPE, SIG_IGN);
        int fds[2];
        if (::pipe(fds) != 0) return;
        read_ = fds[0];
        writer_ = std::thread([this, fd = fds[1], bytes = std::move(bytes)] {
            for (std::size_t done = 0; done < bytes.size();) {
                const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
                if (w <= 0) break;
                done += static_cast<std::size_t>(w);
                written_ = done;
            }
            ::close(fd);
        });
    }
    ~FedPipe() { Finish(); }
    FedPipe(const FedPipe&) = delete;
    FedPipe& operator=(const FedPipe&) = delete;

    std::string Path() const { return "/dev/fd/" + std::to_string(read_); }
    // Closes this end, so that a writer left waiting gives up, and waits for it.
    std::size_t Written() {
        Finish();
        return written_;
    }

private:
    void Finish() {
        if (read_ >= 0) ::close(read_);
        read_ = -1;
        if (writer_.joinable()) writer_.join();
    }

    int read_ = -1;
    std::atomic<std::size_t> written_{0};
    std::thread writer_;
};

} // namespace qm::test
