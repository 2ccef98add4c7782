#pragma once
// Per-stage timings of a shot on stderr, for finding where the time goes.
// Off unless the environment holds VELNOR_TRACE=1; when off, a mark costs one
// test of a flag and prints nothing.
//
//   velnor-trace: grab           +   2.104 ms, processor    0.850 ms  (   4.877 ms since key event)

namespace velnor {

class StageTrace {
 public:
  // Whether VELNOR_TRACE=1 was set (read once).
  static bool Enabled();
  // Starts a new trace: later marks count from now. `origin` names the
  // starting point in the printed lines ("process start", "key event").
  static void Begin(const char* origin);
  // Prints the wall and processor time since the previous mark, and the
  // wall time since Begin.
  static void Mark(const char* stage);
};

}  // namespace velnor
