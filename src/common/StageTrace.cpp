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
};

double NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

TraceState& State() {
  static TraceState state = [] {
    TraceState s;
    const char* value = std::getenv("VELNOR_TRACE");
    s.enabled = value != nullptr && std::strcmp(value, "1") == 0;
    s.begin = s.last = NowMs();
    return s;
  }();
  return state;
}

}  // namespace

bool StageTrace::Enabled() { return State().enabled; }

void StageTrace::Begin(const char* origin) {
  TraceState& state = State();
  if (!state.enabled) return;
  state.origin = origin;
  state.begin = state.last = NowMs();
}

void StageTrace::Mark(const char* stage) {
  TraceState& state = State();
  if (!state.enabled) return;
  const double now = NowMs();
  std::fprintf(stderr, "velnor-trace: %-16s +%8.3f ms  (%8.3f ms since %s)\n", stage, now - state.last,
               now - state.begin, state.origin);
  state.last = now;
}

}  // namespace velnor
