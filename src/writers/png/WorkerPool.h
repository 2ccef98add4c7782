#pragma once
// Threads that take tasks from one queue, kept for the life of the process
// so that a shot does not pay for starting them. The caller of a parallel
// job works alongside them: a pool of N participants runs N - 1 threads.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velnor {

class WorkerPool {
 public:
  static constexpr unsigned kMaxParticipants = 8;

  // The process's pool, started on first use: one participant for each
  // processor this process may run on, at most kMaxParticipants.
  // VELNOR_PNG_THREADS (1 to 8) sets the number instead.
  static WorkerPool& Shared();
  // Participants for the shared pool: the environment's choice, else the
  // processors, within 1 and kMaxParticipants.
  static unsigned DefaultParticipants();

  // Starts `participants` - 1 threads (0 when `participants` is 0 or 1).
  // A thread the system refuses is left out; the pool then has fewer.
  explicit WorkerPool(unsigned participants);
  // Waits for the task under way in each thread, drops the tasks not yet
  // started and joins the threads.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The threads plus the caller.
  unsigned Participants() const { return static_cast<unsigned>(threads_.size()) + 1; }
  // Queues `task` for the next free thread. A task must not throw; a pool
  // without threads never runs it.
  void Post(std::function<void()> task);

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace velnor
