#include "image/Bitmap.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "common/Errors.h"

namespace velnor {
namespace {

// 0x00RRGGBB of pixel x in a device-independent row at 24 or 32 bits.
std::uint32_t DibPixel(const DibRows& rows, int x, int yFromTop) {
  const std::size_t bytesPerPixel = static_cast<std::size_t>(rows.depth / 8);
  const std::uint8_t* p = rows.pixels.data() +
                          static_cast<std::size_t>(rows.height - 1 - yFromTop) * rows.stride +
                          static_cast<std::size_t>(x) * bytesPerPixel;
  return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

void PutBytes(Bitmap& bitmap, int x, int y, std::vector<std::uint8_t> bytes) {
  std::memcpy(bitmap.Row(y) + static_cast<std::size_t>(x) * bytes.size(), bytes.data(),
              bytes.size());
}

struct ColourCase {
  const char* name;
  PixelFormat format;
  std::vector<std::uint8_t> bytes;  // one pixel as it sits in memory
  std::uint32_t rgb;                // what 24- and 32-bit rows must show
};

TEST(BitmapDibRows, EveryTruecolourFormatReadsAsEightBitChannels) {
  PixelFormat bigXrgb = PixelFormat::Xrgb32();
  bigXrgb.bigEndian = true;
  PixelFormat big565 = PixelFormat::Rgb565();
  big565.bigEndian = true;
  PixelFormat rgbx32{32, 0xFF000000u, 0x00FF0000u, 0x0000FF00u, false};
  const std::vector<ColourCase> cases = {
      {"xrgb32", PixelFormat::Xrgb32(), {0x30, 0x20, 0x10, 0xFF}, 0x102030},
      {"xrgb32 big-endian", bigXrgb, {0xFF, 0x10, 0x20, 0x30}, 0x102030},
      {"rgbx32", rgbx32, {0x77, 0x30, 0x20, 0x10}, 0x102030},
      {"bgr24", PixelFormat::Bgr24(), {0x30, 0x20, 0x10}, 0x102030},
      // 5-6-5: red 31, green 0b100000, blue 1 -> 255, (32<<2)|(32>>4)=130, (1<<3)|0=8
      {"rgb565", PixelFormat::Rgb565(), {0x01, 0xFC}, 0xFF8208},
      {"rgb565 big-endian", big565, {0xFC, 0x01}, 0xFF8208},
      // 5-5-5: red 0, green 31, blue 16 -> 0, 255, (16<<3)|(16>>2)=132
      {"rgb555", PixelFormat::Rgb555(), {0xF0, 0x03}, 0x00FF84},
      // 10-10-10: red 1023, green 512, blue 3 -> 255, 128, 0
      {"xrgb2101010", PixelFormat::Xrgb2101010(), {0x03, 0x00, 0xF8, 0x3F}, 0xFF8000},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap bitmap(3, 1, c.format);
    PutBytes(bitmap, 1, 0, c.bytes);
    for (int depth : {24, 32}) {
      DibRows rows = bitmap.ReadDibRows(depth);
      EXPECT_EQ(DibPixel(rows, 0, 0), 0xFFFFFFu) << depth;
      EXPECT_EQ(DibPixel(rows, 1, 0), c.rgb) << depth;
    }
  }
}

TEST(BitmapDibRows, IndexedFormatsReadThroughTheirTable) {
  std::vector<RgbQuad> table(256);
  table[0] = {0, 0, 0, 0};
  table[1] = {0x30, 0x20, 0x10, 0x99};  // reserved byte is not part of the colour
  table[5] = {0xFF, 0x00, 0x80, 0};
  table[255] = {0xFF, 0xFF, 0xFF, 0};
  for (int bits : {1, 4, 8}) {
    SCOPED_TRACE(bits);
    std::vector<RgbQuad> own(table.begin(), table.begin() + (1 << bits));
    if (bits == 1) own = {{0, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0}};
    Bitmap bitmap(11, 2, PixelFormat::Indexed(bits), own);
    // Column 9 of row 1 gets index 1 (all bitmaps) and, where it exists, 5.
    const std::uint32_t index = bits == 1 ? 1u : 5u;
    std::uint8_t* row = bitmap.Row(1);
    std::memset(row, 0, bitmap.Stride());
    if (bits == 8) row[9] = static_cast<std::uint8_t>(index);
    if (bits == 4) row[4] = static_cast<std::uint8_t>(index);  // column 9: low half of byte 4
    if (bits == 1) row[1] = 0x40;                              // column 9: bit 6 of byte 1

    DibRows own_rows = bitmap.ReadDibRows(bits);
    ASSERT_EQ(own_rows.colourTable.size(), std::size_t{1} << bits);
    EXPECT_EQ(own_rows.colourTable[1].reserved, 0);
    // The first stored row is the image's bottom row, identical to our row 1.
    EXPECT_EQ(
        0, std::memcmp(own_rows.pixels.data(), row, (11 * static_cast<std::size_t>(bits) + 7) / 8));

    DibRows rgb = bitmap.ReadDibRows(24);
    const std::uint32_t expected = bits == 1 ? 0xFFFFFFu : 0x8000FFu;
    EXPECT_EQ(DibPixel(rgb, 9, 1), expected);
    EXPECT_EQ(DibPixel(rgb, 8, 1), 0u);
    EXPECT_EQ(DibPixel(rgb, 10, 1), 0u);
  }
}

TEST(BitmapDibRows, SixteenBitRowsFrom565DropGreensLowBit) {
  Bitmap bitmap(3, 2, PixelFormat::Rgb565());
  // red 0b10101, green 0b110011, blue 0b01110
  const std::uint16_t value = (0b10101u << 11) | (0b110011u << 5) | 0b01110u;
  PutBytes(bitmap, 2, 0, {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)});
  DibRows rows = bitmap.ReadDibRows(16);
  ASSERT_EQ(rows.stride, 8u);
  ASSERT_EQ(rows.pixels.size(), 16u);
  EXPECT_TRUE(rows.colourTable.empty());
  const std::uint8_t* top = rows.pixels.data() + 8;  // top row is stored last
  const std::uint16_t expected = (0b10101u << 10) | (0b11001u << 5) | 0b01110u;
  EXPECT_EQ(top[4], expected & 0xFF);
  EXPECT_EQ(top[5], expected >> 8);
  EXPECT_EQ(top[0] | (top[1] << 8), 0x7FFF);  // white: five bits each, bit 15 clear
  EXPECT_EQ(top[6], 0);                       // padding
  EXPECT_EQ(top[7], 0);
}

TEST(BitmapDibRows, Rgb555KeepsItsBitsAndClearsTheTopBit) {
  Bitmap bitmap(1, 1, PixelFormat::Rgb555());
  PutBytes(bitmap, 0, 0, {0x34, 0x92});  // top bit set by the display
  DibRows rows = bitmap.ReadDibRows(16);
  EXPECT_EQ(rows.pixels, (std::vector<std::uint8_t>{0x34, 0x12, 0, 0}));
}

// The XRGB fast path against a plain per-byte reading of the same pixels, at
// widths around the converters' block size.
TEST(BitmapDibRows, XrgbFastPathMatchesPlainConversion) {
  std::mt19937 random(7);
  for (int width : {1, 3, 15, 16, 17, 33, 50}) {
    SCOPED_TRACE(width);
    const int height = 3;
    Bitmap bitmap(width, height, PixelFormat::Xrgb32());
    for (int y = 0; y < height; ++y) {
      for (std::size_t i = 0; i < static_cast<std::size_t>(width) * 4; ++i) {
        bitmap.Row(y)[i] = static_cast<std::uint8_t>(random());
      }
    }
    for (int depth : {24, 32}) {
      DibRows rows = bitmap.ReadDibRows(depth);
      ASSERT_EQ(rows.stride, DibStride(width, depth));
      const auto bytes = static_cast<std::size_t>(depth / 8);
      for (int i = 0; i < height; ++i) {
        const std::uint8_t* src = bitmap.Row(height - 1 - i);
        const std::uint8_t* dst = rows.pixels.data() + static_cast<std::size_t>(i) * rows.stride;
        for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
          ASSERT_EQ(dst[x * bytes], src[x * 4]);
          ASSERT_EQ(dst[x * bytes + 1], src[x * 4 + 1]);
          ASSERT_EQ(dst[x * bytes + 2], src[x * 4 + 2]);
          if (depth == 32) {
            ASSERT_EQ(dst[x * 4 + 3], 0);
          }
        }
        for (std::size_t p = static_cast<std::size_t>(width) * bytes; p < rows.stride; ++p) {
          ASSERT_EQ(dst[p], 0);
        }
      }
      // The single-row read gives the same bytes as the whole-image read.
      std::vector<std::uint8_t> one(rows.stride, 0xAA);
      bitmap.ReadDibRow(0, depth, one.data());
      EXPECT_EQ(0,
                std::memcmp(one.data(),
                            rows.pixels.data() + static_cast<std::size_t>(height - 1) * rows.stride,
                            rows.stride));
    }
  }
}

TEST(BitmapDibRows, UnsupportedDepthsAreRefused) {
  Bitmap truecolour(2, 2, PixelFormat::Xrgb32());
  EXPECT_THROW(truecolour.ReadDibRows(8), std::invalid_argument);
  EXPECT_THROW(truecolour.ReadDibRows(12), std::invalid_argument);
  Bitmap indexed(2, 2, PixelFormat::Indexed(8));
  EXPECT_THROW(indexed.ReadDibRows(4), std::invalid_argument);
  EXPECT_THROW(indexed.ReadDibRows(16), std::invalid_argument);
}

TEST(BitmapSize, FormatsTheChannelMathCannotHandleAreRefused) {
  const PixelFormat bad[] = {
      {12, 0xF00u, 0x0F0u, 0x00Fu, false},           // no such pixel size
      {16, 0x1F0000u, 0x07E0u, 0x001Fu, false},      // red outside 16 bits
      {32, 0x00FF00FFu, 0x0000FF00u, 0u, false},     // red in two runs
      {32, 0x00FFFF00u, 0x0000FF00u, 0xFFu, false},  // red and green overlap
  };
  for (const PixelFormat& format : bad) {
    EXPECT_THROW(Bitmap(1, 1, format), std::invalid_argument);
    std::uint8_t pixel[4] = {};
    EXPECT_THROW(Bitmap::Wrap(1, 1, format, pixel, 4, nullptr), std::invalid_argument);
  }
  EXPECT_THROW(Bitmap(-1, 1, PixelFormat::Xrgb32()), std::invalid_argument);
}

TEST(BitmapSize, StrideAndUnallocatableSizes) {
  EXPECT_EQ(DibStride(1, 24), 4u);
  EXPECT_EQ(DibStride(3, 16), 8u);
  EXPECT_EQ(DibStride(9, 1), 4u);
  EXPECT_EQ(DibStride(0, 32), 0u);
  EXPECT_EQ(Bitmap(0, 5, PixelFormat::Xrgb32()).ReadDibRows(32).pixels.size(), 0u);
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer aborts on huge allocations";
#else
  EXPECT_THROW(Bitmap(INT_MAX, INT_MAX, PixelFormat::Xrgb32()), EOutOfResources);
  // Rows that cannot be allocated: the wrapped pixels are never read.
  std::uint8_t dummy[4] = {};
  const Bitmap huge =
      Bitmap::Wrap(1 << 30, 1 << 24, PixelFormat::Xrgb32(), dummy, std::size_t{4} << 30, nullptr);
  EXPECT_THROW(huge.ReadDibRows(24), EOutOfResources);
#endif
}

TEST(BitmapFill, WhiteIsEveryMaskBitOrTheNearestTableEntry) {
  Bitmap xrgb(2, 1, PixelFormat::Xrgb32());
  EXPECT_EQ(std::vector<std::uint8_t>(xrgb.Row(0), xrgb.Row(0) + 8),
            (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0}));
  Bitmap wide(1, 1, PixelFormat::Xrgb2101010());
  EXPECT_EQ(std::vector<std::uint8_t>(wide.Row(0), wide.Row(0) + 4),
            (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0x3F}));
  // No pure white in the table: the lightest grey stands in.
  std::vector<RgbQuad> table(16, RgbQuad{10, 10, 10, 0});
  table[6] = {0xF0, 0xF0, 0xF0, 0};
  Bitmap indexed(3, 1, PixelFormat::Indexed(4), table);
  EXPECT_EQ(indexed.Row(0)[0], 0x66);
  EXPECT_EQ(indexed.Row(0)[1] >> 4, 6);
}

TEST(BitmapCopy, CopyFromIsClippedAndLeavesTheRestWhite) {
  Bitmap source(4, 3, PixelFormat::Xrgb32());
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      PutBytes(source, x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0x55, 0});
    }
  }
  Bitmap target(4, 4, PixelFormat::Xrgb32());
  target.CopyFrom(source, 2, -1);  // target (x, y) <- source (x + 2, y - 1)
  DibRows rows = target.ReadDibRows(32);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const bool inside = x + 2 < 4 && y - 1 >= 0 && y - 1 < 3;
      const std::uint32_t expected = inside
                                         ? (0x550000u | (static_cast<std::uint32_t>(y - 1) << 8) |
                                            static_cast<std::uint32_t>(x + 2))
                                         : 0xFFFFFFu;
      EXPECT_EQ(DibPixel(rows, x, y), expected) << x << "," << y;
    }
  }
  // Entirely outside: nothing changes.
  target.CopyFrom(source, 100, INT_MIN);
  EXPECT_EQ(target.ReadDibRows(32).pixels, rows.pixels);
  EXPECT_THROW(target.CopyFrom(Bitmap(1, 1, PixelFormat::Rgb565()), 0, 0), std::invalid_argument);
}

TEST(BitmapCopy, CopyFromMovesPackedIndices) {
  Bitmap source(9, 1, PixelFormat::Indexed(1));
  source.Row(0)[0] = 0b10110000;  // black where the bit is 0
  source.Row(0)[1] = 0;
  Bitmap target(4, 1, PixelFormat::Indexed(1));
  target.CopyFrom(source, 1, 0);  // target bits <- source bits 1..4: 0, 1, 1, 0
  EXPECT_EQ(target.Row(0)[0] & 0xF0, 0b01100000);
}

TEST(BitmapDraw, PremultipliedArgbBlendsAndClips) {
  Bitmap bitmap(4, 3, PixelFormat::Xrgb32());     // white
  PutBytes(bitmap, 0, 1, {0x00, 0x00, 0x00, 0});  // black under the half-transparent pixel
  // A 3 x 3 image at (-1, 1): its left column and bottom row fall outside.
  const std::uint32_t argb[9] = {
      0xFF112233u, 0x80400000u, 0x00000000u,  // row 0 -> bitmap row 1, x -1..1
      0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u,  // row 1 -> bitmap row 2, x -1..1
      0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u,  // row 2 -> below the bitmap
  };
  bitmap.DrawPremultipliedArgb(argb, 3, 3, -1, 1);
  DibRows rows = bitmap.ReadDibRows(32);
  // Half red over black: src + dst * (255 - 128) / 255 = 0x40 in red only.
  EXPECT_EQ(DibPixel(rows, 0, 1), 0x400000u);
  // Transparent over white: white stays.
  EXPECT_EQ(DibPixel(rows, 1, 1), 0xFFFFFFu);
  // Opaque green on the bottom row, only where the image covers the bitmap.
  EXPECT_EQ(DibPixel(rows, 0, 2), 0x00FF00u);
  EXPECT_EQ(DibPixel(rows, 1, 2), 0x00FF00u);
  EXPECT_EQ(DibPixel(rows, 2, 2), 0xFFFFFFu);
  EXPECT_EQ(DibPixel(rows, 0, 0), 0xFFFFFFu);

  Bitmap copy = bitmap;
  copy.DrawPremultipliedArgb(argb, 3, 2, 10, 10);  // entirely outside
  copy.DrawPremultipliedArgb(argb, 3, 2, INT_MAX, INT_MIN);
  EXPECT_EQ(copy.ReadDibRows(32).pixels, rows.pixels);
}

TEST(BitmapDraw, HalfAlphaOver565AndIndexedTargets) {
  const std::uint32_t halfBlack = 0x80000000u;  // darkens white to 127
  Bitmap rgb565(1, 1, PixelFormat::Rgb565());
  rgb565.DrawPremultipliedArgb(&halfBlack, 1, 1, 0, 0);
  // 127 in 5 bits is 15, in 6 bits 31; read back widened to 8 bits.
  EXPECT_EQ(DibPixel(rgb565.ReadDibRows(24), 0, 0), 0x7B7D7Bu);

  std::vector<RgbQuad> table = {
      {0, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0}, {0x70, 0x70, 0x70, 0}, {0, 0, 0xFF, 0}};
  table.resize(16);
  Bitmap indexed(2, 1, PixelFormat::Indexed(4), table);
  const std::uint32_t cursor[2] = {halfBlack, 0xFFF00000u};
  indexed.DrawPremultipliedArgb(cursor, 2, 1, 0, 0);
  EXPECT_EQ(indexed.Row(0)[0], 0x23);  // grey 0x7F -> entry 2, red -> entry 3
}

TEST(BitmapSharing, CopiesShareAndWrapKeepsTheOwnerAlive) {
  Bitmap original(2, 2, PixelFormat::Xrgb32());
  Bitmap copy = original;
  copy.Row(1)[0] = 0x12;
  EXPECT_EQ(original.Row(1)[0], 0x12);

  auto memory = std::make_shared<std::vector<std::uint8_t>>(2 * 16, 0x00);
  std::weak_ptr<std::vector<std::uint8_t>> watch = memory;
  (*memory)[16 + 4] = 0xAB;  // row 1, pixel 1, blue
  Bitmap wrapped;
  {
    std::uint8_t* pixels = memory->data();
    wrapped = Bitmap::Wrap(2, 2, PixelFormat::Xrgb32(), pixels, 16, std::move(memory));
  }
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ(wrapped.Stride(), 16u);
  EXPECT_EQ(DibPixel(wrapped.ReadDibRows(24), 1, 1), 0x0000ABu);
  wrapped = Bitmap();
  EXPECT_TRUE(watch.expired());
  EXPECT_THROW(Bitmap::Wrap(4, 1, PixelFormat::Xrgb32(), nullptr, 16, nullptr),
               std::invalid_argument);
}

}  // namespace
}  // namespace velnor
