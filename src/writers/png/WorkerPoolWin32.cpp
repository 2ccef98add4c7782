#include <windows.h>

#include <algorithm>
#include <thread>

#include "writers/png/WorkerPoolSystem.h"

namespace velnor::worker_pool {

unsigned ProcessorsForUs() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0) {
    unsigned count = 0;
    for (DWORD_PTR mask = process; mask != 0; mask &= mask - 1) ++count;
    return count;
  }
  return std::max(1u, static_cast<unsigned>(::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS)));
}

// Windows hands console events to a thread of their own, never to workers.
void StartWithSignalsBlocked(const std::function<void()>& start) { start(); }

}  // namespace velnor::worker_pool
