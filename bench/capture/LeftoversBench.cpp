// One pass of a shot's clean-up of killed shots' temporary files over a
// folder of many pictures: what the first shot of a run into that folder
// pays (and every later one, were the passes not spaced out).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/OutputFile.h"
#include "common/StaleTemporaries.h"

namespace {

// The folder holds `count` pictures under date names and, as in a folder
// where a shot is being written, one temporary file in use.
void BM_LeftoverPass(benchmark::State& state) {
  char pattern[] = "/tmp/velnor-leftovers-XXXXXX";
  const std::string folder = ::mkdtemp(pattern);
  const auto count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "/%d月%d日%d時%d分%d秒.png", 1 + i % 12, 1 + i % 28, i % 24,
                  i % 60, i / 60 % 60);
    const int fd =
        ::open((folder + name + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
  }
  {
    const int fd =
        ::open((folder + "/.shot.png.0123456789ab").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        velnor::RemoveStaleTemporaries(folder, velnor::OutputFile::IsTemporaryName));
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LeftoverPass)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
