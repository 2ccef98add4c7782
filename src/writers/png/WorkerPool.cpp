/*
 * Runs a pool of long-lived threads that share one task queue under one mutex. Post appends a task
 * and wakes one thread. Each thread waits in Loop, takes the front task and runs it outside the
 * lock. The destructor sets stopping_, empties the queue, wakes every thread and joins them.
 */
#include "writers/png/WorkerPool.h"

#include "writers/png/WorkerPoolSystem.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>

namespace velnor {

unsigned WorkerPool::DefaultParticipants() {
  if (const char* chosen = std::getenv("VELNOR_PNG_THREADS"); chosen != nullptr && *chosen) {
    char* end = nullptr;
    const long value = std::strtol(chosen, &end, 10);
    // The whole text must be a number of at least 1: "3x" and "0" fall back to the processor
    // count, and "12" becomes 8.
    if (*end == '\0' && value >= 1) {
      return static_cast<unsigned>(std::min<long>(value, kMaxParticipants));
    }
  }
  return std::min(worker_pool::ProcessorsForUs(), kMaxParticipants);
}

WorkerPool& WorkerPool::Shared() {
  // Built once, on the first call, and destroyed at process exit.
  static WorkerPool pool(DefaultParticipants());
  return pool;
}

WorkerPool::WorkerPool(unsigned participants) {
  if (participants <= 1) return;
  // The threads start while signals are blocked, so they keep that mask after it is restored.
  worker_pool::StartWithSignalsBlocked([this, participants] {
    try {
      threads_.reserve(participants - 1);
      // When creation fails partway, the threads already started stay in the pool.
      for (unsigned i = 1; i < participants; ++i) threads_.emplace_back([this] { Loop(); });
    } catch (const std::system_error&) {
      // Fewer threads: the work still gets done, by the caller if need be.
    }
  });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Queued tasks are dropped. A task already under way finishes, since a thread checks stopping_
    // only after its task returns.
    tasks_.clear();
  }
  wake_.notify_all();
  for (auto& thread : threads_) thread.join();
}

void WorkerPool::Post(std::function<void()> task) {
  if (threads_.empty()) return;
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void WorkerPool::Loop() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      // Checked before taking work, so nothing is started once the pool stops, even with tasks
      // still queued.
      if (stopping_) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // The task runs without the lock, so other threads can post and take tasks meanwhile.
    task();
  }
}

}  // namespace velnor
