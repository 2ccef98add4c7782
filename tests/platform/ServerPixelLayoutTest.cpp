// Server image layouts that no test X server offers (1- and 4-bit screens,
// the other byte and bit orders, 8-bit TrueColor): the repacking into the
// Bitmap's layout and the tables, checked without a display.

#include <vector>

#include <gtest/gtest.h>

#include "common/Errors.h"
#include "platform/ServerPixelLayout.h"

namespace velnor {
namespace {

// Builds a PseudoColor layout with no masks and a colormap of 2^depth entries, varying only the
// byte order, bit order and unit size under test.
ServerPixelLayout Indexed(int depth, int bitsPerPixel, bool imageMsb, bool bitmapMsb, int unit) {
  ServerPixelLayout layout;
  layout.depth = depth;
  layout.bitsPerPixel = bitsPerPixel;
  layout.visual = VisualKind::PseudoColor;
  layout.redMask = layout.greenMask = layout.blueMask = 0;
  layout.colormapEntries = 1 << depth;
  layout.imageMsbFirst = imageMsb;
  layout.bitmapMsbFirst = bitmapMsb;
  layout.bitmapUnit = unit;
  return layout;
}

TEST(ServerPixelLayoutTest, IndexedScanlinesRepackLeftmostPixelHigh) {
  struct Case {
    const char* name;
    ServerPixelLayout layout;
    std::vector<std::uint8_t> server;
    int width;
    // The row expected in the Bitmap's own packing, padded only to whole bytes.
    std::vector<std::uint8_t> bitmap;
  };
  // 1-bit pixels 1,0,1,1,0,0,0,1,1,0 give 0xB1 0x80 with the leftmost pixel high.
  const Case cases[] = {
      {"1 bit, msb bits, msb bytes",
       Indexed(1, 1, true, true, 32),
       {0xB1, 0x80, 0, 0},
       10,
       {0xB1, 0x80}},
      {"1 bit, lsb bits, lsb bytes",
       Indexed(1, 1, false, false, 32),
       {0x8D, 0x01, 0, 0},
       10,
       {0xB1, 0x80}},
      {"1 bit, msb bits, lsb bytes",
       Indexed(1, 1, false, true, 32),
       {0, 0, 0x80, 0xB1},
       10,
       {0xB1, 0x80}},
      {"1 bit, lsb bits, msb bytes",
       Indexed(1, 1, true, false, 32),
       {0, 0, 0x01, 0x8D},
       10,
       {0xB1, 0x80}},
      {"1 bit, lsb bits, byte units",
       Indexed(1, 1, true, false, 8),
       {0x8D, 0x01},
       10,
       {0xB1, 0x80}},
      {"4 bit, lsb nibbles",
       Indexed(4, 4, false, false, 32),
       {0x21, 0x43, 0x05},
       5,
       {0x12, 0x34, 0x50}},
      {"4 bit, msb nibbles",
       Indexed(4, 4, true, true, 32),
       {0x12, 0x34, 0x50},
       5,
       {0x12, 0x34, 0x50}},
      {"depth 4 in bytes", Indexed(4, 8, false, false, 32), {1, 2, 3, 4, 5}, 5, {0x12, 0x34, 0x50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every indexed case must be repacked; none of them can be wrapped as it stands.
    EXPECT_FALSE(c.layout.WrapsDirectly());
    EXPECT_EQ(c.layout.Format(), PixelFormat::Indexed(c.layout.depth));
    // The 0xEE filler shows in the comparison wherever RepackIndexedRow leaves an expected byte
    // unwritten.
    std::vector<std::uint8_t> row(c.bitmap.size(), 0xEE);
    c.layout.RepackIndexedRow(c.server.data(), c.width, row.data());
    EXPECT_EQ(row, c.bitmap);
  }
}

TEST(ServerPixelLayoutTest, BytesPerLineFollowsTheScanlinePad) {
  struct Case {
    int width, bitsPerPixel, pad;
    std::size_t bytes;
  };
  // Bits are padded up to the scanline pad. For 17 pixels at 24 bits, 408 bits round up to 416
  // bits, which is 52 bytes. For 17 pixels at 1 bit, 17 bits round up to 32 bits, which is 4
  // bytes. For 5 pixels at 4 bits with a pad of 8, 20 bits round up to 24 bits, which is 3 bytes.
  const Case cases[] = {{17, 32, 32, 68}, {17, 24, 32, 52}, {17, 16, 32, 36}, {17, 8, 32, 20},
                        {17, 1, 32, 4},   {33, 1, 32, 8},   {5, 4, 8, 3},     {0, 32, 32, 0}};
  for (const Case& c : cases) {
    ServerPixelLayout layout;
    layout.bitsPerPixel = c.bitsPerPixel;
    layout.scanlinePad = c.pad;
    EXPECT_EQ(layout.BytesPerLine(c.width), c.bytes) << c.width << "x" << c.bitsPerPixel;
  }
  // A negative width is refused as EOutOfResources rather than wrapping to a huge size.
  EXPECT_THROW(ServerPixelLayout{}.BytesPerLine(-1), EOutOfResources);
}

TEST(ServerPixelLayoutTest, EightBitTrueColorMapsEveryValueThroughTheMasks) {
  ServerPixelLayout layout;
  layout.depth = 8;
  layout.bitsPerPixel = 8;
  layout.visual = VisualKind::TrueColor;
  layout.redMask = 0xE0;
  layout.greenMask = 0x1C;
  layout.blueMask = 0x03;
  EXPECT_TRUE(layout.WrapsDirectly());
  // An 8-bit TrueColor screen is read as an indexed Bitmap whose table comes from the masks, so no
  // colormap colours need fetching.
  EXPECT_EQ(layout.Format(), PixelFormat::Indexed(8));
  EXPECT_EQ(layout.ColormapColours(), 0);
  const std::vector<RgbQuad> table = layout.MaskedColourTable();
  ASSERT_EQ(table.size(), 256u);
  EXPECT_EQ(table[0x00], (RgbQuad{0, 0, 0, 0}));
  EXPECT_EQ(table[0xFF], (RgbQuad{255, 255, 255, 0}));
  EXPECT_EQ(table[0xE0], (RgbQuad{0, 0, 255, 0}));  // blue, green, red
  // 0x03 is the full 2-bit blue channel, so the blue field is 255.
  EXPECT_EQ(table[0x03], (RgbQuad{255, 0, 0, 0}));
  // 0x24 sets the lowest red and lowest green bit, and 255 / 7 rounds to 36 for each; blue is 0.
  EXPECT_EQ(table[0x24], (RgbQuad{0, 36, 36, 0}));  // one step of seven
}

TEST(ServerPixelLayoutTest, MaskedFormatsKeepTheServerByteOrder) {
  ServerPixelLayout layout;
  layout.depth = 16;
  layout.bitsPerPixel = 16;
  layout.redMask = 0xF800;
  layout.greenMask = 0x07E0;
  layout.blueMask = 0x001F;
  layout.imageMsbFirst = true;
  EXPECT_TRUE(layout.WrapsDirectly());
  // imageMsbFirst becomes the format's bigEndian, so server rows can be used without swapping
  // bytes.
  EXPECT_EQ(layout.Format(), (PixelFormat{16, 0xF800, 0x07E0, 0x001F, true}));

  layout.visual = VisualKind::PseudoColor;  // 16-bit palettes are not something we can read
  EXPECT_THROW(layout.Format(), VelnorError);
}

}  // namespace
}  // namespace velnor
