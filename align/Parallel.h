// Parallel: a few independent tasks run at once, on the machine's cores.
#pragma once

#include <cstddef>
#include <functional>

namespace qm {

// How many threads a job may split into: the machine's cores, at least 1 and at most 8.
std::size_t WorkerCount() noexcept;

// Runs task(0) .. task(count - 1) at once: task 0 on the calling thread, each other on a
// thread of its own (or, where no thread can be started, after task 0 on the calling thread).
// Returns when all have ended; then rethrows the exception of the first task, in task order,
// that threw one.
void RunTasks(std::size_t count, const std::function<void(std::size_t)>& task);

} // namespace qm
