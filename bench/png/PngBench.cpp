// Cost of saving a captured 32-bit screen as PNG (what a shot does), stage by
// stage, at three screen sizes: reading the bitmap into the pixel store,
// turning the stored rows into Sub-filtered scanlines, deflate level 7 alone
// over those scanlines (zlib-ng, which the writer uses, and the system's zlib
// for comparison), and the whole writer (a new object, the bitmap
// assigned, the file written) into memory, onto a tmpfs and onto disk, and
// the whole writer with 1, 2 and 4 threads against the single stream.
// MB/s counts the picture's 24-bit pixels (width x height x 3), not the file.

#include <benchmark/benchmark.h>
#include <zlib-ng.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ZlibDeflate.h"
#include "common/ByteStream.h"
#include "support/DesktopFixture.h"
#include "support/ScratchFolder.h"
#include "writers/png/TChunkIDAT.h"
#include "writers/png/TChunkIHDR.h"
#include "writers/png/TPNGObject.h"
#include "writers/png/WorkerPool.h"

namespace velnor {
namespace {

void ApplySizes(benchmark::internal::Benchmark* bench) {
  bench->Args({1280, 720})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
}

Bitmap Fixture(const benchmark::State& state) {
  return bench::DesktopBitmap(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}

void CountPixels(benchmark::State& state, const Bitmap& bitmap, std::size_t fileBytes = 0) {
  auto pixelBytes = static_cast<std::int64_t>(bitmap.Width()) * bitmap.Height() * 3;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * pixelBytes);
  if (fileBytes > 0) state.counters["file_KiB"] = static_cast<double>(fileBytes) / 1024.0;
}

// Every scanline (filter byte and Sub-filtered row), top row first, as the
// encoder hands them to deflate.
std::vector<std::uint8_t> SubFilteredScanlines(TPNGObject& png) {
  const TChunkIHDR& header = png.HeaderChunk();
  const std::size_t length = std::size_t{header.Width} * 3;
  TChunkIDAT rows(png);
  rows.PrepareRows(png.FilterSet, length, 3);
  std::vector<std::uint8_t> scanlines;
  scanlines.reserve((length + 1) * header.Height);
  for (std::size_t row = header.Height; row-- > 0;) {
    TChunkIDAT::PackRowRGB8(header.StoredRow(row), rows.RawRow(), header.Width);
    const std::uint8_t type = rows.ChooseRowFilter();
    scanlines.push_back(type);
    scanlines.insert(scanlines.end(), rows.FilteredRow(type), rows.FilteredRow(type) + length);
  }
  return scanlines;
}

void BM_PngAssignBitmap(benchmark::State& state) {
  const Bitmap bitmap = Fixture(state);
  for (auto _ : state) {
    TPNGObject png;
    png.AssignBitmap(bitmap);
    benchmark::DoNotOptimize(png.HeaderChunk().PixelStore().data());
  }
  CountPixels(state, bitmap);
}

void BM_PngConvertAndSubFilter(benchmark::State& state) {
  const Bitmap bitmap = Fixture(state);
  TPNGObject png;
  png.AssignBitmap(bitmap);
  const TChunkIHDR& header = png.HeaderChunk();
  const std::size_t length = std::size_t{header.Width} * 3;
  TChunkIDAT rows(png);
  for (auto _ : state) {
    rows.PrepareRows(png.FilterSet, length, 3);
    for (std::size_t row = header.Height; row-- > 0;) {
      TChunkIDAT::PackRowRGB8(header.StoredRow(row), rows.RawRow(), header.Width);
      benchmark::DoNotOptimize(rows.ChooseRowFilter());
      benchmark::ClobberMemory();
    }
  }
  CountPixels(state, bitmap);
}

void BM_PngDeflateLevel7Alone(benchmark::State& state) {
  const Bitmap bitmap = Fixture(state);
  TPNGObject png;
  png.AssignBitmap(bitmap);
  const std::vector<std::uint8_t> scanlines = SubFilteredScanlines(png);
  std::vector<std::uint8_t> out(65535);
  std::size_t compressed = 0;
  for (auto _ : state) {
    zng_stream z{};
    zng_deflateInit(&z, 7);
    z.next_in = scanlines.data();
    z.avail_in = static_cast<std::uint32_t>(scanlines.size());
    compressed = 0;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
      z.next_out = out.data();
      z.avail_out = static_cast<std::uint32_t>(out.size());
      result = zng_deflate(&z, Z_FINISH);
      compressed += out.size() - z.avail_out;
    }
    zng_deflateEnd(&z);
  }
  CountPixels(state, bitmap, compressed);
}

// The same with the system's zlib (the writer's library until zlib-ng).
void BM_PngDeflateLevel7AloneZlib(benchmark::State& state) {
  const Bitmap bitmap = Fixture(state);
  TPNGObject png;
  png.AssignBitmap(bitmap);
  const std::vector<std::uint8_t> scanlines = SubFilteredScanlines(png);
  std::size_t compressed = 0;
  for (auto _ : state) compressed = bench::DeflateWithZlib(scanlines.data(), scanlines.size(), 7);
  CountPixels(state, bitmap, compressed);
}

// zlib-ng as the writer feeds it: whole rows in batches of about 32 KiB with
// Z_NO_FLUSH, then Z_FINISH. The same compressed bytes as all at once.
void BM_PngDeflateLevel7Batched(benchmark::State& state) {
  const Bitmap bitmap = Fixture(state);
  TPNGObject png;
  png.AssignBitmap(bitmap);
  const std::vector<std::uint8_t> scanlines = SubFilteredScanlines(png);
  const std::size_t scanline = static_cast<std::size_t>(bitmap.Width()) * 3 + 1;
  const std::size_t batch =
      std::max<std::size_t>(1, static_cast<std::size_t>(state.range(2)) / scanline) * scanline;
  std::vector<std::uint8_t> out(65535);
  std::size_t compressed = 0;
  for (auto _ : state) {
    zng_stream z{};
    zng_deflateInit(&z, 7);
    compressed = 0;
    z.next_out = out.data();
    z.avail_out = static_cast<std::uint32_t>(out.size());
    for (std::size_t at = 0; at < scanlines.size(); at += batch) {
      z.next_in = scanlines.data() + at;
      z.avail_in = static_cast<std::uint32_t>(std::min(batch, scanlines.size() - at));
      while (z.avail_in > 0) {
        zng_deflate(&z, Z_NO_FLUSH);
        if (z.avail_out == 0) {
          compressed += out.size();
          z.next_out = out.data();
          z.avail_out = static_cast<std::uint32_t>(out.size());
        }
      }
    }
    int result = Z_OK;
    while (result != Z_STREAM_END) {
      result = zng_deflate(&z, Z_FINISH);
      compressed += out.size() - z.avail_out;
      z.next_out = out.data();
      z.avail_out = static_cast<std::uint32_t>(out.size());
    }
    zng_deflateEnd(&z);
  }
  CountPixels(state, bitmap, compressed);
}

void BM_PngWriter_Memory(benchmark::State& state) {
  const Bitmap bitmap = Fixture(state);
  std::size_t fileBytes = 0;
  for (auto _ : state) {
    TPNGObject png;
    png.AssignBitmap(bitmap);
    png.SetIdatLimit(100);
    MemoryStream out;
    png.WriteToStream(out);
    fileBytes = out.Size();
    benchmark::DoNotOptimize(out.Bytes().data());
  }
  CountPixels(state, bitmap, fileBytes);
}

// Processor time of each of this process's threads so far, in ns, from
// /proc/self/task/*/schedstat (its first field).
std::map<std::string, double> ThreadRuntimes() {
  std::map<std::string, double> runtimes;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream in(task.path() / "schedstat");
    double ns = 0;
    if (in >> ns) runtimes[task.path().filename().string()] = ns;
  }
  return runtimes;
}

// The whole writer into memory on a pool of its own with range(2) threads
// (the caller counted); 0: one band, that is the single stream the writer
// made before it used bands. Wall time, and the processor time of
// the whole process, every thread counted.
void BM_PngWriterThreads(benchmark::State& state) {
  const Bitmap bitmap = Fixture(state);
  const auto threads = static_cast<unsigned>(state.range(2));
  WorkerPool pool(std::max(threads, 1u));
  std::size_t fileBytes = 0;
  const auto before = ThreadRuntimes();
  for (auto _ : state) {
    TPNGObject png;
    png.AssignBitmap(bitmap);
    auto* idat = png.ChunkList.FindChunk<TChunkIDAT>();
    if (idat == nullptr) {
      state.SkipWithError("no image data chunk");
      break;
    }
    idat->Pool = &pool;
    if (threads == 0) idat->BandRows = static_cast<std::size_t>(bitmap.Height());
    MemoryStream out;
    png.WriteToStream(out);
    fileBytes = out.Size();
    benchmark::DoNotOptimize(out.Bytes().data());
  }
  // The busiest thread's processor time per file: the wall time the writer
  // would take with a free core for each thread, whatever else the machine
  // runs meanwhile.
  double busiest = 0;
  for (const auto& [task, ns] : ThreadRuntimes()) {
    const auto was = before.find(task);
    busiest = std::max(busiest, ns - (was == before.end() ? 0.0 : was->second));
  }
  state.counters["busiest_thread_ms"] = busiest / 1e6 / static_cast<double>(state.iterations());
  CountPixels(state, bitmap, fileBytes);
}

void ApplyThreads(benchmark::internal::Benchmark* bench) {
  for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{3840, 2160}}) {
    for (const int threads : {0, 1, 2, 4}) bench->Args({width, height, threads});
  }
  bench->ArgNames({"w", "h", "threads"})->Unit(benchmark::kMillisecond);
  bench->MeasureProcessCPUTime()->UseRealTime();
}

void WriteFile(benchmark::State& state, bench::ScratchFolder::Place place) {
  const Bitmap bitmap = Fixture(state);
  bench::ScratchFolder folder(place);
  const std::string path = folder.File("shot.png");
  for (auto _ : state) {
    TPNGObject png;
    png.AssignBitmap(bitmap);
    png.SetIdatLimit(100);
    png.WriteToFile(path);
  }
  MemoryStream sized;
  TPNGObject png;
  png.AssignBitmap(bitmap);
  png.WriteToStream(sized);
  CountPixels(state, bitmap, sized.Size());
}

void BM_PngWriter_FileTmpfs(benchmark::State& state) {
  WriteFile(state, bench::ScratchFolder::Place::InMemory);
}
void BM_PngWriter_FileDisk(benchmark::State& state) {
  WriteFile(state, bench::ScratchFolder::Place::OnDisk);
}

BENCHMARK(BM_PngAssignBitmap)->Apply(ApplySizes);
BENCHMARK(BM_PngConvertAndSubFilter)->Apply(ApplySizes);
BENCHMARK(BM_PngDeflateLevel7Alone)->Apply(ApplySizes);
BENCHMARK(BM_PngDeflateLevel7AloneZlib)->Apply(ApplySizes);
BENCHMARK(BM_PngDeflateLevel7Batched)
    ->Args({1920, 1080, 32 << 10})
    ->Args({1920, 1080, 256 << 10})
    ->Args({1920, 1080, 8 << 20});
BENCHMARK(BM_PngWriter_Memory)->Apply(ApplySizes);
BENCHMARK(BM_PngWriterThreads)->Apply(ApplyThreads);
BENCHMARK(BM_PngWriter_FileTmpfs)->Apply(ApplySizes);
BENCHMARK(BM_PngWriter_FileDisk)->Apply(ApplySizes);

}  // namespace
}  // namespace velnor

BENCHMARK_MAIN();
