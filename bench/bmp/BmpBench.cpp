// Cost of turning a captured 32-bit screen into device-independent rows and
// into a BMP file, at three screen sizes. Output files go to a tmpfs (the
// writer's own cost) and to a folder on disk (what a user waits for).

#include <benchmark/benchmark.h>

#include <cstdint>

#include "support/DesktopFixture.h"
#include "support/ScratchFolder.h"
#include "writers/bmp/WriteBmpFile.h"

namespace velnor {
namespace {

void ApplySizes(benchmark::internal::Benchmark* bench) {
  bench->Args({1280, 720})
      ->Args({1920, 1080})
      ->Args({3840, 2160})
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

void ReadRows(benchmark::State& state, int depth) {
  const Bitmap bitmap =
      bench::DesktopBitmap(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    DibRows rows = bitmap.ReadDibRows(depth);
    bytes = rows.pixels.size();
    benchmark::DoNotOptimize(rows.pixels.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes));
}

// inPlace: the capture job's way, rows written straight from the bitmap.
void WriteFile(benchmark::State& state, bench::ScratchFolder::Place place, bool inPlace = false) {
  Bitmap bitmap =
      bench::DesktopBitmap(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  bench::ScratchFolder folder(place);
  const std::string path = folder.File("shot.bmp");
  const auto fileBytes =
      54 + DibStride(bitmap.Width(), 32) * static_cast<std::size_t>(bitmap.Height());
  for (auto _ : state) {
    if (inPlace)
      WriteBmpFileInPlace(bitmap, path);
    else
      WriteBmpFile(bitmap, path);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(fileBytes));
}

void BM_ReadDibRows32(benchmark::State& state) { ReadRows(state, 32); }
void BM_ReadDibRows24(benchmark::State& state) { ReadRows(state, 24); }
void BM_WriteBmpFile_Tmpfs(benchmark::State& state) {
  WriteFile(state, bench::ScratchFolder::Place::InMemory);
}
void BM_WriteBmpFile_Disk(benchmark::State& state) {
  WriteFile(state, bench::ScratchFolder::Place::OnDisk);
}
void BM_WriteBmpFileInPlace_Tmpfs(benchmark::State& state) {
  WriteFile(state, bench::ScratchFolder::Place::InMemory, true);
}
void BM_WriteBmpFileInPlace_Disk(benchmark::State& state) {
  WriteFile(state, bench::ScratchFolder::Place::OnDisk, true);
}

BENCHMARK(BM_ReadDibRows32)->Apply(ApplySizes);
BENCHMARK(BM_ReadDibRows24)->Apply(ApplySizes);
BENCHMARK(BM_WriteBmpFile_Tmpfs)->Apply(ApplySizes);
BENCHMARK(BM_WriteBmpFile_Disk)->Apply(ApplySizes);
BENCHMARK(BM_WriteBmpFileInPlace_Tmpfs)->Apply(ApplySizes);
BENCHMARK(BM_WriteBmpFileInPlace_Disk)->Apply(ApplySizes);

}  // namespace
}  // namespace velnor

BENCHMARK_MAIN();
