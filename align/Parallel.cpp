// Parallel: a few independent tasks run at once, on the machine's cores.
#include "align/Parallel.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace qm {

// Splits a job into numbered tasks: the core count is held between 1 and 8, even where the library
// reports 0 for unknown, and every task gets its own exception slot, so recording a failure needs
// no lock.
std::size_t WorkerCount() noexcept {
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
}

void RunTasks(std::size_t count, const std::function<void(std::size_t)>& task) {
    std::vector<std::exception_ptr> failed(count);
    const auto run = [&](std::size_t k) {
        try {
            task(k);
        } catch (...) {
            failed[k] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    std::vector<std::size_t> unstarted;
    for (std::size_t k = 1; k < count; ++k) {
        try {
            threads.emplace_back(run, k);
        } catch (const std::system_error&) {
            unstarted.push_back(k);
        }
    }
    if (count > 0) run(0);
    for (const std::size_t k : unstarted) run(k);
    // Joining must come before failed is read or rethrown from: the threads hold references to it
    // and to task.
    for (std::thread& t : threads) t.join();
    for (const std::exception_ptr& e : failed)
        if (e) std::rethrow_exception(e);
}

} // namespace qm
