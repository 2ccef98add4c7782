// Storing the shot counter after a shot, into a setting.ini of normal size
// and into files grown large with comment lines (an editor's backup pasted
// in, a log written into the wrong file): a fresh read and parse of the file
// at every store, as one store alone does, against the parsed file kept
// between the stores of one run.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "settings/CountStore.h"
#include "support/ScratchFolder.h"

namespace {

using velnor::bench::ScratchFolder;

// The close's layout of the fourteen keys, then comment lines up to about
// `bytes` in all.
std::string SettingsText(std::int64_t bytes) {
  std::string text =
      "[Image]\nFormat=2\nQuality=100\nCursor=0\n[Save]\nCount=1\nPath=/home/you/Pictures\n"
      "File=1\nName=ScreenShot\nClear=1\n[Other]\nPage=3\nTimer=1\nInterval=1\nActive=0\n"
      "Auto=1\nStartup=0\n";
  const std::string comment = "; " + std::string(77, 'x') + "\n";
  while (static_cast<std::int64_t>(text.size()) < bytes) text += comment;
  return text;
}

void PrepareFile(const std::string& path, std::int64_t bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << SettingsText(bytes);
}

void BM_StoreReadingTheFileEachTime(benchmark::State& state) {
  const ScratchFolder folder(ScratchFolder::Place::OnDisk);
  const std::string path = folder.File("setting.ini");
  PrepareFile(path, state.range(0));
  std::int32_t count = 1;
  for (auto _ : state) benchmark::DoNotOptimize(velnor::StoreShotCount(path, ++count));
}

void BM_StoreKeepingTheFile(benchmark::State& state) {
  const ScratchFolder folder(ScratchFolder::Place::OnDisk);
  const std::string path = folder.File("setting.ini");
  PrepareFile(path, state.range(0));
  velnor::CountStore store(path);
  std::int32_t count = 1;
  store.Store(count);  // the run's first store reads the file
  for (auto _ : state) benchmark::DoNotOptimize(store.Store(++count));
}

// 0: the fourteen keys alone (about 200 bytes).
void Sizes(benchmark::internal::Benchmark* bench) {
  bench->Arg(0)
      ->Arg(1 << 20)
      ->Arg(100 << 20)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->MinTime(2.0);
}

}  // namespace

BENCHMARK(BM_StoreReadingTheFileEachTime)->Apply(Sizes);
BENCHMARK(BM_StoreKeepingTheFile)->Apply(Sizes);

BENCHMARK_MAIN();
