#include "writers/png/WorkerPool.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>
#include <system_error>

namespace velnor {

namespace {

unsigned ProcessorsForUs() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

unsigned WorkerPool::DefaultParticipants() {
  if (const char* chosen = std::getenv("VELNOR_PNG_THREADS"); chosen != nullptr && *chosen) {
    char* end = nullptr;
    const long value = std::strtol(chosen, &end, 10);
    if (*end == '\0' && value >= 1) {
      return static_cast<unsigned>(std::min<long>(value, kMaxParticipants));
    }
  }
  return std::min(ProcessorsForUs(), kMaxParticipants);
}

WorkerPool& WorkerPool::Shared() {
  static WorkerPool pool(DefaultParticipants());
  return pool;
}

WorkerPool::WorkerPool(unsigned participants) {
  if (participants <= 1) return;
  // Signals stay with the program's own threads: the workers start with
  // every signal blocked.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  try {
    threads_.reserve(participants - 1);
    for (unsigned i = 1; i < participants; ++i) threads_.emplace_back([this] { Loop(); });
  } catch (const std::system_error&) {
    // Fewer threads: the work still gets done, by the caller if need be.
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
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
      if (stopping_) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}

}  // namespace velnor
