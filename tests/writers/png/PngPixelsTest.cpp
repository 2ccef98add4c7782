// Pixels of written PNG files as an independent decoder (Pillow) sees them.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ImageOracle.h"
#include "support/LinuxProgramsOnly.h"
#include "writers/png/PngInspection.h"
#include "writers/png/TPNGObject.h"

namespace velnor::test {
namespace {

// Asymmetric: no two of red, green, blue follow the same rule, and the top
// left corner is pure red, so flipped rows, mirrored columns and swapped red
// and blue all show.
std::uint32_t Pattern(int x, int y) {
  if (x == 0 && y == 0) return 0xFF0000;
  const auto r = static_cast<std::uint32_t>((x * 37 + y * 11) & 0xFF);
  const auto g = static_cast<std::uint32_t>((y * 53 + 7) & 0xFF);
  const auto b = static_cast<std::uint32_t>((x * 5 + y * 91 + 200) & 0xFF);
  return (r << 16) | (g << 8) | b;
}

std::vector<RgbQuad> Palette(int bits) {
  std::vector<RgbQuad> table(std::size_t{1} << bits);
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = {static_cast<std::uint8_t>(i * 3 + 1), static_cast<std::uint8_t>(255 - i),
                static_cast<std::uint8_t>(i * 7 + 50), 0};
  }
  return table;
}

unsigned IndexPattern(int x, int y, int bits) {
  return static_cast<unsigned>(x * 3 + y * 5 + (x == 0 && y == 0 ? 1 : 0)) % (1u << bits);
}

Bitmap MakeSource(int bits, int width, int height) {
  switch (bits) {
    case 32:
      return MakeTruecolourBitmap(width, height, PixelFormat::Xrgb32(), Pattern);
    case 24:
      return MakeTruecolourBitmap(width, height, PixelFormat::Bgr24(), Pattern);
    case 16:
      return MakeTruecolourBitmap(width, height, PixelFormat::Rgb565(), Pattern);
    case 15:
      return MakeTruecolourBitmap(width, height, PixelFormat::Rgb555(), Pattern);
    default:
      return MakeIndexedBitmap(width, height, bits, Palette(bits),
                               [bits](int x, int y) { return IndexPattern(x, y, bits); });
  }
}

// The colour each pixel must decode to. 16-bit sources are judged by the
// bitmap's own 24-bit rows, since widening 5- and 6-bit channels is the
// bitmap's business.
std::uint32_t ExpectedColour(const Bitmap& bitmap, const DibRows& rows24, int bits, int x, int y) {
  if (bits == 32 || bits == 24) return Pattern(x, y);
  if (bits <= 8) {
    const RgbQuad& entry = bitmap.ColourTable()[IndexPattern(x, y, bits)];
    return (std::uint32_t{entry.red} << 16) | (std::uint32_t{entry.green} << 8) | entry.blue;
  }
  const std::uint8_t* p = rows24.pixels.data() +
                          static_cast<std::size_t>(rows24.height - 1 - y) * rows24.stride +
                          static_cast<std::size_t>(x) * 3;
  return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

void ExpectPixels(const DecodedImage& decoded, const Bitmap& bitmap, int bits) {
  ASSERT_EQ(decoded.width, bitmap.Width());
  ASSERT_EQ(decoded.height, bitmap.Height());
  const DibRows rows24 = bitmap.ReadDibRows(24);
  int wrong = 0;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      const std::uint32_t expected = ExpectedColour(bitmap, rows24, bits, x, y);
      if (decoded.At(x, y) != expected && ++wrong <= 5) {
        ADD_FAILURE() << "pixel (" << x << "," << y << ") is " << std::hex << decoded.At(x, y)
                      << ", expected " << expected;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

struct PixelCase {
  int bits;  // 15 stands for a 5-5-5 display
  int width;
  int height;
};

void PrintTo(const PixelCase& c, std::ostream* os) {
  *os << c.bits << " bits, " << c.width << "x" << c.height;
}

class PngPixels : public ::testing::TestWithParam<PixelCase> {};

// Every source depth over sizes whose stored rows need padding (and the
// 6 x 5 asymmetric picture): the file is valid and shows the same pixels.
TEST_P(PngPixels, DecodesToTheSourcePixels) {
  VELNOR_LINUX_ONLY("Pillow judges the pixels");
  const PixelCase c = GetParam();
  const Bitmap bitmap = MakeSource(c.bits, c.width, c.height);
  TPNGObject png;
  png.AssignBitmap(bitmap);
  TempDir dir;
  const std::string path = dir.File("shot.png");
  png.WriteToFile(path);
  ExpectPngcheckAccepts(path);
  const auto decoded = DecodeWithPillow(path);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->format, "PNG");
  EXPECT_EQ(decoded->mode, c.bits <= 8 ? "P" : "RGB");
  ExpectPixels(*decoded, bitmap, c.bits);
}

std::vector<PixelCase> PixelCases() {
  std::vector<PixelCase> cases;
  for (int bits : {32, 24, 16, 15, 8, 4, 1}) {
    for (auto [w, h] : {std::pair{6, 5}, {1, 1}, {1, 4}, {5, 1}, {3, 2}, {9, 3}, {13, 4}}) {
      cases.push_back({bits, w, h});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(DepthsAndSizes, PngPixels, ::testing::ValuesIn(PixelCases()),
                         [](const auto& tested) {
                           return "d" + std::to_string(tested.param.bits) + "_" +
                                  std::to_string(tested.param.width) + "x" +
                                  std::to_string(tested.param.height);
                         });

// Each filter type alone, and the scored mixes, must produce rows a decoder
// turns back into the exact pixels; a lone type goes into every row.
struct FilterCase {
  const char* name;
  std::uint8_t filterSet;
  int loneType;  // the type of every row, or -1 when the rows are scored
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class PngFilterSets : public ::testing::TestWithParam<FilterCase> {};

TEST_P(PngFilterSets, RowsDecodeExactly) {
  VELNOR_LINUX_ONLY("Pillow judges the pixels");
  const FilterCase c = GetParam();
  // Noise and flat runs side by side, so the scored sets pick various types.
  auto colour = [](int x, int y) -> std::uint32_t {
    if (y % 3 == 0) return 0x204060u + static_cast<std::uint32_t>(x);
    const std::uint32_t v = static_cast<std::uint32_t>(x * 7919 + y * 104729) * 2654435761u;
    return (v >> 8) & 0xFFFFFF;
  };
  const std::vector<Bitmap> bitmaps = {
      MakeTruecolourBitmap(17, 9, PixelFormat::Xrgb32(), colour),
      MakeIndexedBitmap(13, 6, 4, Palette(4), [](int x, int y) { return IndexPattern(x, y, 4); })};
  for (std::size_t i = 0; i < bitmaps.size(); ++i) {
    SCOPED_TRACE(i == 0 ? "truecolour" : "indexed");
    TPNGObject png;
    png.FilterSet = c.filterSet;
    png.AssignBitmap(bitmaps[i]);
    TempDir dir;
    const std::string path = dir.File("filters.png");
    png.WriteToFile(path);
    ExpectPngcheckAccepts(path);

    const auto chunks = ParseChunks(ReadFileBytes(path));
    const std::vector<std::uint8_t> rows = Inflate(IdatData(chunks));
    const std::size_t scanline = i == 0 ? 1 + 17 * 3 : 1 + 7;
    ASSERT_EQ(rows.size(), scanline * static_cast<std::size_t>(bitmaps[i].Height()));
    for (std::size_t at = 0; at < rows.size(); at += scanline) {
      if (c.loneType >= 0) {
        EXPECT_EQ(rows[at], c.loneType) << "row " << at / scanline;
      }
      EXPECT_LE(rows[at], 4) << "row " << at / scanline;
    }

    if (i == 0) {
      const auto decoded = DecodeWithPillow(path);
      ASSERT_TRUE(decoded.has_value());
      for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 17; ++x) ASSERT_EQ(decoded->At(x, y), colour(x, y)) << x << "," << y;
      }
    } else {
      const auto decoded = DecodeWithPillow(path);
      ASSERT_TRUE(decoded.has_value());
      ExpectPixels(*decoded, bitmaps[i], 4);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sets, PngFilterSets,
    ::testing::Values(FilterCase{"None", 0x01, 0}, FilterCase{"Sub", 0x02, 1},
                      FilterCase{"Up", 0x04, 2}, FilterCase{"Average", 0x08, 3},
                      FilterCase{"Paeth", 0x10, 4}, FilterCase{"Empty", 0x00, 0},
                      FilterCase{"All", 0x1F, -1}, FilterCase{"AllButNone", 0x1E, -1}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The shared desktop picture as a 32-bit capture: a valid file with the same
// pixels, image data in 65535-byte IDAT chunks (the last one shorter), and
// 1080 Sub-filtered scanlines of 5760 bytes.
TEST(PngDesktop, FullHdCaptureWritesSubFilteredRowsInFullIdatChunks) {
  VELNOR_LINUX_ONLY("Pillow decodes the fixture and judges the pixels");
  const auto fixture = DecodeWithPillow(FixturesDir() + "/desktop-1920x1080.png");
  ASSERT_TRUE(fixture.has_value());
  ASSERT_EQ(fixture->width, 1920);
  ASSERT_EQ(fixture->height, 1080);
  const Bitmap bitmap = MakeTruecolourBitmap(1920, 1080, PixelFormat::Xrgb32(),
                                             [&](int x, int y) { return fixture->At(x, y); });

  TPNGObject png;
  png.AssignBitmap(bitmap);
  png.SetIdatLimit(100);
  TempDir dir;
  const std::string path = dir.File("desktop.png");
  png.WriteToFile(path);
  ExpectPngcheckAccepts(path);

  const auto decoded = DecodeWithPillow(path);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_TRUE(decoded->rgb == fixture->rgb) << "decoded pixels differ from the capture";

  const auto chunks = ParseChunks(ReadFileBytes(path));
  ExpectCrcsMatch(chunks);
  std::vector<std::size_t> idatSizes;
  for (const auto& chunk : chunks) {
    if (chunk.type == "IDAT") idatSizes.push_back(chunk.data.size());
  }
  ASSERT_GE(idatSizes.size(), 2u);
  for (std::size_t i = 0; i + 1 < idatSizes.size(); ++i)
    EXPECT_EQ(idatSizes[i], 65535u) << "IDAT " << i;
  EXPECT_GE(idatSizes.back(), 1u);
  EXPECT_LE(idatSizes.back(), 65535u);

  const std::vector<std::uint8_t> rows = Inflate(IdatData(chunks));
  ASSERT_EQ(rows.size(), 1080u * 5761u);
  for (std::size_t row = 0; row < 1080; ++row) ASSERT_EQ(rows[row * 5761], 1) << "row " << row;
}

// No PNG can hold an image without pixels: the file is created (an older
// file at the path is emptied) and stays empty.
TEST(PngZeroSize, LeavesAnEmptyFile) {
  for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {0, 0}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    TempDir dir;
    const std::string path = dir.File("empty.png");
    {
      std::ofstream old(path);
      old << "an older, longer file";
    }
    TPNGObject png;
    png.AssignBitmap(Bitmap(w, h, PixelFormat::Xrgb32()));
    png.WriteToFile(path);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
  }
}

}  // namespace
}  // namespace velnor::test
