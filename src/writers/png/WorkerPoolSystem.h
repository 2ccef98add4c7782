#pragma once
// The system's part of the worker pool.

#include <functional>

namespace velnor::worker_pool {

// The processors this process may run on (at least 1).
unsigned ProcessorsForUs();
// Runs `start`, which starts the workers, so that the threads it starts do
// not take the program's signals where a system hands signals to threads.
void StartWithSignalsBlocked(const std::function<void()>& start);

}  // namespace velnor::worker_pool
