// The image data encoder: row filter choice, the IDAT run and its zlib stream.

#include <zlib-ng.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ImageOracle.h"
#include "writers/png/PngInspection.h"
#include "writers/png/TChunkIDAT.h"
#include "writers/png/TPNGObject.h"

namespace velnor::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t Bit(FilterType t) { return static_cast<std::uint8_t>(1u << t); }

struct ScoreCase {
  const char* name;
  std::uint8_t filterSet;
  std::size_t pixelStep;
  std::vector<Bytes> rows;  // raw rows in order; the last one is judged
  std::uint8_t expectedType;
  Bytes expectedFiltered;  // of the returned type; empty: not checked
};

void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.name; }

class PngRowFilter : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(PngRowFilter, ChoosesTheType) {
  const ScoreCase& c = GetParam();
  TPNGObject png;
  TChunkIDAT idat(png);
  const std::size_t length = c.rows.front().size();
  idat.PrepareRows(c.filterSet, length, c.pixelStep);
  std::uint8_t type = 255;
  for (const Bytes& row : c.rows) {
    std::copy(row.begin(), row.end(), idat.RawRow());
    type = idat.ChooseRowFilter();
  }
  EXPECT_EQ(type, c.expectedType);
  if (!c.expectedFiltered.empty()) {
    const std::uint8_t* filtered = idat.FilteredRow(type);
    EXPECT_EQ(Bytes(filtered, filtered + length), c.expectedFiltered);
  }
}

// Triangular numbers repeat nowhere, and neither do their differences.
const Bytes kNoRepeats = {0, 1, 3, 6, 10, 15, 21};
const Bytes kRamp = {10, 20, 30, 40, 50, 60};

INSTANTIATE_TEST_SUITE_P(
    Cases, PngRowFilter,
    ::testing::Values(
        // A lone type is used without scoring, even when it scores nothing.
        ScoreCase{"LoneSub", Bit(kFilterSub), 1, {kNoRepeats}, 1, {}},
        // The first row's prior row is zero: Up leaves it unchanged.
        ScoreCase{"LoneUpFirstRow", Bit(kFilterUp), 1, {kRamp}, 2, kRamp},
        // Sub keeps the first pixel and subtracts the pixel to the left.
        ScoreCase{"SubOfOneColour",
                  Bit(kFilterSub),
                  3,
                  {{30, 20, 10, 30, 20, 10, 30, 20, 10}},
                  1,
                  {30, 20, 10, 0, 0, 0, 0, 0, 0}},
        ScoreCase{"HigherScoreWins",
                  Bit(kFilterNone) | Bit(kFilterSub),
                  1,
                  {kRamp},
                  1,
                  {10, 10, 10, 10, 10, 10}},
        // On the first row Sub and Paeth give the same bytes: the lower wins.
        ScoreCase{"TieGoesToLowerType", Bit(kFilterSub) | Bit(kFilterPaeth), 1, {kRamp}, 1, {}},
        ScoreCase{"TieWithNoneGoesToNone", Bit(kFilterNone) | Bit(kFilterUp), 1, {kRamp}, 0, {}},
        // Nothing scores: None, though it is not in the set.
        ScoreCase{
            "NoScoreGivesNone", Bit(kFilterSub) | Bit(kFilterUp), 1, {kNoRepeats}, 0, kNoRepeats},
        ScoreCase{"ShortRowsScoreNothing", 0x1E, 1, {{7, 7}}, 0, {7, 7}},
        // The prior row is the previous raw row: a repeated row is all zero under Up.
        ScoreCase{"UpOnARepeatedRow",
                  Bit(kFilterSub) | Bit(kFilterUp),
                  1,
                  {kNoRepeats, kNoRepeats},
                  2,
                  Bytes(7, 0)},
        ScoreCase{"AverageAndPaeth",
                  Bit(kFilterAverage) | Bit(kFilterPaeth),
                  1,
                  {{0, 0, 0, 0}, {4, 4, 4, 4}},
                  3,
                  {4, 2, 2, 2}},
        ScoreCase{"EmptySet", 0, 1, {kRamp}, 0, kRamp}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Incompressible pixels from a seed.
Bitmap NoiseBitmap(int width, int height, std::uint32_t seed) {
  return MakeTruecolourBitmap(width, height, PixelFormat::Xrgb32(), [seed](int x, int y) {
    std::uint32_t v = (static_cast<std::uint32_t>(x) * 73856093u) ^
                      (static_cast<std::uint32_t>(y) * 19349663u) ^ seed;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    v ^= v >> 15;
    return v & 0xFFFFFF;
  });
}

std::vector<std::size_t> IdatSizes(const std::vector<PngChunk>& chunks) {
  std::vector<std::size_t> sizes;
  for (const auto& chunk : chunks) {
    if (chunk.type == "IDAT") sizes.push_back(chunk.data.size());
  }
  return sizes;
}

// A compressed stream of exactly k limits' worth gives k full chunks and no
// empty one, for k = 1 (the last deflate call fills the buffer) and k = 2.
// Noise hardly compresses, so a row more or less changes the length's parity.
TEST(PngIdatRun, ExactMultipleOfTheLimitGivesNoEmptyChunk) {
  const int width = 220;
  std::size_t length = 0;
  std::optional<Bitmap> bitmap;
  for (int height = 220; height < 240 && !bitmap; ++height) {
    Bitmap candidate = NoiseBitmap(width, height, 12345u);
    TPNGObject probe;
    probe.AssignBitmap(candidate);
    probe.SetIdatLimit(1 << 24);
    length = IdatData(ParseChunks(WriteToMemory(probe))).size();
    if (length % 2 == 0 && length / 2 >= 65535) bitmap = std::move(candidate);
  }
  ASSERT_TRUE(bitmap.has_value()) << "no height gave an even compressed length";

  for (std::size_t k : {1u, 2u}) {
    SCOPED_TRACE("k = " + std::to_string(k));
    TPNGObject png;
    png.AssignBitmap(*bitmap);
    png.SetIdatLimit(static_cast<std::int32_t>(length / k));
    TempDir dir;
    const std::string path = dir.File("multiple.png");
    png.WriteToFile(path);
    ExpectPngcheckAccepts(path);
    const auto chunks = ParseChunks(ReadFileBytes(path));
    EXPECT_EQ(IdatSizes(chunks), std::vector<std::size_t>(k, length / k));
    EXPECT_EQ(Inflate(IdatData(chunks)).size(),
              static_cast<std::size_t>(bitmap->Height()) * (1 + width * 3));
  }
}

// The image data is exactly zlib-ng's stream (level 7, default window) of the
// Sub-filtered scanlines, each fed as its filter byte and then its row, the
// way a row-at-a-time encoder would: batching rows must not change a byte.
TEST(PngIdatRun, DataIsTheLevel7StreamOfSubFilteredScanlines) {
  const int width = 300;
  const int height = 200;
  auto colour = [](int x, int y) -> std::uint32_t {
    return static_cast<std::uint32_t>(((x / 7) * 0x030507 + y * 0x010203) ^ (x * y % 5)) & 0xFFFFFF;
  };
  TPNGObject png;
  png.AssignBitmap(MakeTruecolourBitmap(width, height, PixelFormat::Xrgb32(), colour));

  zng_stream z{};
  ASSERT_EQ(zng_deflateInit(&z, 7), Z_OK);
  Bytes expected;
  Bytes buffer(65535);
  auto feed = [&](const std::uint8_t* data, std::size_t size, int flush) {
    z.next_in = data;
    z.avail_in = static_cast<std::uint32_t>(size);
    int result;
    do {
      z.next_out = buffer.data();
      z.avail_out = static_cast<std::uint32_t>(buffer.size());
      result = zng_deflate(&z, flush);
      expected.insert(expected.end(), buffer.begin(),
                      buffer.begin() + static_cast<std::ptrdiff_t>(buffer.size() - z.avail_out));
    } while (z.avail_in > 0 || (flush == Z_FINISH && result != Z_STREAM_END));
  };
  Bytes raw(static_cast<std::size_t>(width) * 3);
  Bytes sub(raw.size());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = colour(x, y);
      const auto at = static_cast<std::size_t>(x) * 3;
      raw[at] = static_cast<std::uint8_t>(c >> 16);
      raw[at + 1] = static_cast<std::uint8_t>(c >> 8);
      raw[at + 2] = static_cast<std::uint8_t>(c);
    }
    for (std::size_t i = 0; i < raw.size(); ++i) {
      sub[i] = static_cast<std::uint8_t>(raw[i] - (i >= 3 ? raw[i - 3] : 0));
    }
    const std::uint8_t type = 1;
    feed(&type, 1, Z_NO_FLUSH);
    feed(sub.data(), sub.size(), Z_NO_FLUSH);
  }
  feed(nullptr, 0, Z_FINISH);
  zng_deflateEnd(&z);

  EXPECT_TRUE(IdatData(ParseChunks(WriteToMemory(png))) == expected)
      << "image data differs from the reference zlib stream";
}

// Scanline lengths of packed indices: rows of whole bytes, no stride padding.
TEST(PngIdatRun, IndexedScanlinesArePackedToWholeBytes) {
  struct Case {
    int bits;
    int width;
    std::size_t scanlineLength;
  };
  for (const Case c : {Case{4, 3, 2}, Case{1, 9, 2}, Case{1, 8, 1}, Case{8, 5, 5}, Case{4, 9, 5}}) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits, width " + std::to_string(c.width));
    std::vector<RgbQuad> table(std::size_t{1} << c.bits);
    TPNGObject png;
    png.AssignBitmap(MakeIndexedBitmap(c.width, 3, c.bits, table, [](int, int) { return 0u; }));
    const Bytes rows = Inflate(IdatData(ParseChunks(WriteToMemory(png))));
    EXPECT_EQ(rows.size(), 3 * (1 + c.scanlineLength));
  }
}

}  // namespace
}  // namespace velnor::test
