/*
 * Keeps one process-wide timing state, set up on first use from VELNOR_TRACE and both clocks. Each
 * Mark prints wall and processor time since the previous mark, plus wall time since Begin. Begin
 * resets the origin and all three reference points.
 */
#include "common/StageTrace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace velnor {

namespace {

struct TraceState {
  bool enabled = false;
  const char* origin = "start";
  double begin = 0;
  double last = 0;
  double lastCpu = 0;
};

double ClockMs(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  // For example, 2 s and 500000 ns give 2000.5 ms.
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double NowMs() { return ClockMs(CLOCK_MONOTONIC); }

// The process's own processor time: on a busy machine the wall time of a
// stage also holds the time others ran.
double CpuMs() { return ClockMs(CLOCK_PROCESS_CPUTIME_ID); }

TraceState& State() {
  // Set up once, on the first call; marks made before any Begin count from that moment under the
  // origin "start". Only the exact value "1" turns tracing on.
  static TraceState state = [] {
    TraceState s;
    const char* value = std::getenv("VELNOR_TRACE");
    s.enabled = value != nullptr && std::strcmp(value, "1") == 0;
    s.begin = s.last = NowMs();
    s.lastCpu = CpuMs();
    return s;
  }();
  return state;
}

}  // namespace

bool StageTrace::Enabled() { return State().enabled; }

void StageTrace::Begin(const char* origin) {
  TraceState& state = State();
  if (!state.enabled) return;
  // Only the pointer is kept, so `origin` must stay valid for every later Mark.
  state.origin = origin;
  state.begin = state.last = NowMs();
  state.lastCpu = CpuMs();
}

void StageTrace::Mark(const char* stage) {
  TraceState& state = State();
  if (!state.enabled) return;
  const double now = NowMs();
  const double cpu = CpuMs();
  std::fprintf(stderr, "velnor-trace: %-14s +%8.3f ms, processor %8.3f ms  (%8.3f ms since %s)\n",
               stage, now - state.last, cpu - state.lastCpu, now - state.begin, state.origin);
  state.last = now;
  state.lastCpu = cpu;
}

}  // namespace velnor
