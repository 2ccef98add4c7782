// One grab of the primary monitor through the X11 layer, over shared memory
// and over the plain get-image. Needs an X display; run it under
//   tests/tools/with-xsession.sh --size 1920x1080 -- bench_grab

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include <benchmark/benchmark.h>

#include "platform/X11ScreenSource.h"

namespace {

std::unique_ptr<velnor::X11ScreenSource> OpenSource(bool sharedMemory) {
  if (sharedMemory) {
    unsetenv("VELNOR_NO_SHM");
  } else {
    setenv("VELNOR_NO_SHM", "1", 1);
  }
  auto source = velnor::X11ScreenSource::Open();
  unsetenv("VELNOR_NO_SHM");
  return source;
}

void SetCounters(benchmark::State& state, const velnor::Rect& area, int depth) {
  const double bytes = static_cast<double>(area.Width()) * area.Height() * depth / 8;
  state.SetBytesProcessed(
      static_cast<std::int64_t>(bytes * static_cast<double>(state.iterations())));
  state.SetLabel(std::to_string(area.Width()) + "x" + std::to_string(area.Height()) + "x" +
                 std::to_string(depth));
}

// Wall time throughout: the work is the X server's, not this process's.

// The resident program's case: each shot is written and dropped before the
// next, so the segment is reused.
void BM_GrabShm(benchmark::State& state) {
  auto source = OpenSource(true);
  if (!source->UsesSharedMemory()) {
    state.SkipWithError("the display offers no shared memory");
    return;
  }
  const velnor::Rect area = source->PrimaryMonitor();
  int depth = 0;
  for (auto _ : state) {
    const velnor::Bitmap bitmap = source->Grab(area);
    depth = bitmap.Depth();
    benchmark::DoNotOptimize(bitmap.Row(0));
  }
  SetCounters(state, area, depth);
}

// Every grab while the previous bitmap is still held: a new segment each time.
void BM_GrabShmFreshSegment(benchmark::State& state) {
  auto source = OpenSource(true);
  if (!source->UsesSharedMemory()) {
    state.SkipWithError("the display offers no shared memory");
    return;
  }
  const velnor::Rect area = source->PrimaryMonitor();
  std::optional<velnor::Bitmap> held = source->Grab(area);
  for (auto _ : state) {
    velnor::Bitmap next = source->Grab(area);
    held = std::move(next);
    benchmark::DoNotOptimize(held->Row(0));
  }
  SetCounters(state, area, held->Depth());
}

// A remote display: the pixels travel in the reply.
void BM_GrabPlain(benchmark::State& state) {
  auto source = OpenSource(false);
  const velnor::Rect area = source->PrimaryMonitor();
  int depth = 0;
  for (auto _ : state) {
    const velnor::Bitmap bitmap = source->Grab(area);
    depth = bitmap.Depth();
    benchmark::DoNotOptimize(bitmap.Row(0));
  }
  SetCounters(state, area, depth);
}

BENCHMARK(BM_GrabShm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GrabShmFreshSegment)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GrabPlain)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    std::printf("bench_grab: no X display ($DISPLAY is unset); skipped\n");
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
