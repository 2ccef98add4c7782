// Cost of saving a captured 32-bit screen as a progressive JPEG at quality 90
// (what a shot does), at three screen sizes: encoding into memory, with the
// quick row feed and with the plain one (whole image to 24-bit rows, each
// reordered), a baseline file for comparison, and writing the file to a tmpfs
// and to disk.
// MB/s counts the picture's 24-bit pixels (width x height x 3), not the file.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "common/ByteStream.h"
#include "support/DesktopFixture.h"
#include "support/ScratchFolder.h"
#include "writers/jpeg/EncodeJpegData.h"
#include "writers/jpeg/TJPEGImage.h"

namespace velnor {
namespace {

constexpr std::uint8_t kQuality = 90;

void ApplySizes(benchmark::internal::Benchmark* bench) {
  bench->Args({1280, 720})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
}

Bitmap Fixture(const benchmark::State& state) {
  return bench::DesktopBitmap(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}

void CountPixels(benchmark::State& state, const Bitmap& bitmap, std::size_t fileBytes) {
  auto pixelBytes = static_cast<std::int64_t>(bitmap.Width()) * bitmap.Height() * 3;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * pixelBytes);
  state.counters["file_KiB"] = static_cast<double>(fileBytes) / 1024.0;
}

void Encode(benchmark::State& state, JpegRowFeed feed, bool progressive = true) {
  const Bitmap bitmap = Fixture(state);
  std::size_t fileBytes = 0;
  for (auto _ : state) {
    MemoryStream out;
    EncodeJpegData(&bitmap, kQuality, progressive, out, feed);
    fileBytes = out.Size();
    benchmark::DoNotOptimize(out.Bytes().data());
  }
  CountPixels(state, bitmap, fileBytes);
}

void WriteFile(benchmark::State& state, bench::ScratchFolder::Place place) {
  const Bitmap bitmap = Fixture(state);
  bench::ScratchFolder folder(place);
  const std::string path = folder.File("shot.jpg");
  std::size_t fileBytes = 0;
  for (auto _ : state) {
    TJPEGImage jpeg;  // a new object per shot, so every write encodes
    jpeg.AssignBitmap(bitmap);
    jpeg.Quality = kQuality;
    jpeg.ProgressiveEncoding = true;
    jpeg.WriteToFile(path);
    fileBytes = jpeg.Data().Stream()->Size();
  }
  CountPixels(state, bitmap, fileBytes);
}

void BM_EncodeJpeg_Memory(benchmark::State& state) { Encode(state, JpegRowFeed::Native); }
void BM_EncodeJpeg_Memory_DibRowsFeed(benchmark::State& state) {
  Encode(state, JpegRowFeed::DibRows);
}
// For comparison only: shots are always progressive.
void BM_EncodeJpeg_Memory_Baseline(benchmark::State& state) {
  Encode(state, JpegRowFeed::Native, false);
}
void BM_WriteJpegFile_Tmpfs(benchmark::State& state) {
  WriteFile(state, bench::ScratchFolder::Place::InMemory);
}
void BM_WriteJpegFile_Disk(benchmark::State& state) {
  WriteFile(state, bench::ScratchFolder::Place::OnDisk);
}

BENCHMARK(BM_EncodeJpeg_Memory)->Apply(ApplySizes);
BENCHMARK(BM_EncodeJpeg_Memory_DibRowsFeed)->Apply(ApplySizes);
BENCHMARK(BM_EncodeJpeg_Memory_Baseline)->Apply(ApplySizes);
BENCHMARK(BM_WriteJpegFile_Tmpfs)->Apply(ApplySizes);
BENCHMARK(BM_WriteJpegFile_Disk)->Apply(ApplySizes);

}  // namespace
}  // namespace velnor

BENCHMARK_MAIN();
