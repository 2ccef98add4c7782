// The image data compressed in bands on worker threads: any band layout and
// any number of threads give one valid zlib stream of the same pixels, a
// single band is the plain single stream, and failures reach the caller.

#include <zlib-ng.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/ByteStream.h"
#include "common/OutputFile.h"
#include "support/ImageOracle.h"
#include "writers/png/EPNGDeflateError.h"
#include "writers/png/PngInspection.h"
#include "writers/png/TChunkIDAT.h"
#include "writers/png/TPNGObject.h"
#include "writers/png/WorkerPool.h"

namespace velnor::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Rows repeat every 24 rows with a per-row twist and the top left corner is
// pure red: matches reach back across band boundaries (so a wrong
// dictionary shows in the pixels), and flipped or shifted rows show too.
std::uint32_t Colour(int x, int y) {
  if (x == 0 && y == 0) return 0xFF0000;
  const auto period = static_cast<std::uint32_t>(y % 24);
  std::uint32_t v = static_cast<std::uint32_t>(x) * 2654435761u ^ period * 40503u;
  v ^= v >> 15;
  if (y % 7 == 3) v += static_cast<std::uint32_t>(y);
  return v & 0xFFFFFF;
}

// 480 x 400: 577 KB of scanlines, two bands when the size decides.
constexpr int kWidth = 480;
constexpr int kHeight = 400;

Bitmap Picture() { return MakeTruecolourBitmap(kWidth, kHeight, PixelFormat::Xrgb32(), Colour); }

Bytes Encode(TPNGObject& png, std::size_t bandRows, WorkerPool& pool) {
  auto* idat = png.ChunkList.FindChunk<TChunkIDAT>();
  EXPECT_NE(idat, nullptr);
  idat->BandRows = bandRows;
  idat->Pool = &pool;
  MemoryStream out;
  png.WriteToStream(out);
  return out.Bytes();
}

void ExpectPicturePixels(const Bytes& file) {
  TempDir dir;
  const std::string path = dir.File("bands.png");
  {
    OutputFile out(path);
    out.Write(file.data(), file.size());
    out.Commit();
  }
  ExpectPngcheckAccepts(path);
#ifdef _WIN32
  // Pillow is a Linux program: on Windows the bands are judged by their
  // stream and by the threads' agreement alone.
  return;
#endif
  const auto decoded = DecodeWithPillow(path);
  ASSERT_TRUE(decoded.has_value());
  ASSERT_EQ(decoded->width, kWidth);
  ASSERT_EQ(decoded->height, kHeight);
  int wrong = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) wrong += decoded->At(x, y) != Colour(x, y) ? 1 : 0;
  }
  EXPECT_EQ(wrong, 0) << "pixels that differ";
}

// Band layouts: the size's own choice, one row each (the dictionary then
// spans many bands), uneven bands with a short last one, and one band.
TEST(PngBands, EveryLayoutAndThreadCountGivesTheSamePixels) {
  WorkerPool alone(1);
  WorkerPool four(4);
  const Bitmap bitmap = Picture();
  for (const std::size_t bandRows : {std::size_t{0}, std::size_t{1}, std::size_t{37},
                                     std::size_t{kHeight - 1}, std::size_t{kHeight}}) {
    SCOPED_TRACE("rows per band " + std::to_string(bandRows));
    TPNGObject png;
    png.AssignBitmap(bitmap);
    const Bytes one = Encode(png, bandRows, alone);
    ExpectPicturePixels(one);
    // Inflate also checks the combined checksum in the trailer.
    EXPECT_EQ(Inflate(IdatData(ParseChunks(one))).size(),
              static_cast<std::size_t>(kHeight) * (kWidth * 3 + 1));
    EXPECT_TRUE(Encode(png, bandRows, four) == one) << "the threads changed the file";
  }
}

// One band is byte for byte what a single zlib-ng stream at level 7 makes
// of the same scanlines; the size's own choice really splits this picture.
TEST(PngBands, OneBandIsTheSingleStream) {
  WorkerPool pool(WorkerPool::DefaultParticipants());
  TPNGObject png;
  png.AssignBitmap(Picture());
  const Bytes single = IdatData(ParseChunks(Encode(png, kHeight, pool)));
  const Bytes scanlines = Inflate(single);

  zng_stream z{};
  ASSERT_EQ(zng_deflateInit(&z, 7), Z_OK);
  Bytes reference(zng_deflateBound(&z, static_cast<unsigned long>(scanlines.size())));
  z.next_in = scanlines.data();
  z.avail_in = static_cast<std::uint32_t>(scanlines.size());
  z.next_out = reference.data();
  z.avail_out = static_cast<std::uint32_t>(reference.size());
  ASSERT_EQ(zng_deflate(&z, Z_FINISH), Z_STREAM_END);
  reference.resize(z.total_out);
  zng_deflateEnd(&z);
  EXPECT_TRUE(single == reference) << "one band differs from the single stream";

  const Bytes banded = IdatData(ParseChunks(Encode(png, 0, pool)));
  EXPECT_FALSE(banded == single) << "the picture was not split";
  EXPECT_TRUE(Inflate(banded) == scanlines);
}

// Takes the signature and the first chunks, then fails like a full disk.
class FailingStream final : public ByteStream {
 public:
  explicit FailingStream(std::size_t room) : room_(room) {}
  void Write(const void*, std::size_t size) override {
    if (size > room_) throw std::runtime_error("no room");
    room_ -= size;
  }

 private:
  std::size_t room_;
};

// A band whose zlib refuses its settings, or an output that fails while
// other bands are still being compressed: the caller gets the error, no
// thread is left working on the picture, and the pool serves the next file.
TEST(PngBands, FailuresReachTheCallerAndThePoolGoesOn) {
  WorkerPool pool(4);
  TPNGObject png;
  png.AssignBitmap(Picture());
  png.DeflateLevel = 42;
  EXPECT_THROW(Encode(png, 16, pool), EPNGDeflateError);
  png.DeflateLevel = 7;

  auto* idat = png.ChunkList.FindChunk<TChunkIDAT>();
  idat->BandRows = 16;
  idat->Pool = &pool;
  FailingStream full(70000);
  EXPECT_THROW(png.WriteToStream(full), std::runtime_error);

  ExpectPicturePixels(Encode(png, 16, pool));
}

}  // namespace
}  // namespace velnor::test
