// Every buffer format a compositor may hand over, read back as colours: two
// pixels, pure red then pure blue, written byte by byte as the format stores
// them, must come out red then blue (a swapped or shifted mask does not).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/wayland/ShmPixelFormat.h"

namespace velnor {
namespace {

struct Case {
  const char* name;
  // The format's fourcc code as passed to BitmapFormatOfShm.
  std::uint32_t code;
  // Exactly two pixels' bytes in memory order, so the length is twice the format's bytes per
  // pixel: 8, 6, 4 or 2 here.
  std::vector<std::uint8_t> redThenBlue;
};

TEST(ShmPixelFormat, RedAndBlueLandInTheirChannels) {
  const Case cases[] = {
      {"ARGB8888", kShmArgb8888, {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF}},
      {"XRGB8888", kShmXrgb8888, {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00}},
      {"XBGR8888", ShmFourcc('X', 'B', '2', '4'), {0xFF, 0, 0, 0, 0, 0, 0xFF, 0}},
      {"ABGR8888", ShmFourcc('A', 'B', '2', '4'), {0xFF, 0, 0, 0x80, 0, 0, 0xFF, 0x80}},
      {"RGBX8888", ShmFourcc('R', 'X', '2', '4'), {0, 0, 0, 0xFF, 0, 0xFF, 0, 0}},
      {"BGRA8888", ShmFourcc('B', 'A', '2', '4'), {0x11, 0xFF, 0, 0, 0x11, 0, 0, 0xFF}},
      {"XRGB2101010", ShmFourcc('X', 'R', '3', '0'), {0, 0, 0xF0, 0x3F, 0xFF, 0x03, 0, 0}},
      {"ABGR2101010", ShmFourcc('A', 'B', '3', '0'), {0xFF, 0x03, 0, 0xC0, 0, 0, 0xF0, 0xFF}},
      {"RGBX1010102", ShmFourcc('R', 'X', '3', '0'), {0, 0, 0xC0, 0xFF, 0xFC, 0x0F, 0, 0}},
      {"BGRX1010102", ShmFourcc('B', 'X', '3', '0'), {0xFC, 0x0F, 0, 0, 0, 0, 0xC0, 0xFF}},
      {"RGB888", ShmFourcc('R', 'G', '2', '4'), {0, 0, 0xFF, 0xFF, 0, 0}},
      {"BGR888", ShmFourcc('B', 'G', '2', '4'), {0xFF, 0, 0, 0, 0, 0xFF}},
      {"RGB565", ShmFourcc('R', 'G', '1', '6'), {0x00, 0xF8, 0x1F, 0x00}},
      {"BGR565", ShmFourcc('B', 'G', '1', '6'), {0x1F, 0x00, 0x00, 0xF8}},
      {"XRGB1555", ShmFourcc('X', 'R', '1', '5'), {0x00, 0x7C, 0x1F, 0x00}},
      {"RGBA5551", ShmFourcc('R', 'A', '1', '5'), {0x01, 0xF8, 0x3F, 0x00}},
      {"ARGB4444", ShmFourcc('A', 'R', '1', '2'), {0x00, 0xFF, 0x0F, 0xF0}},
      {"RGB332", ShmFourcc('R', 'G', 'B', '8'), {0xE0, 0x03}},
      {"BGR233", ShmFourcc('B', 'G', 'R', '8'), {0x07, 0xC0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty optional means the format is refused, which the second test expects for its codes.
    std::optional<ShmBitmapFormat> format = BitmapFormatOfShm(c.code);
    ASSERT_TRUE(format);
    // A 2x1 bitmap, with whatever colour table the format comes with.
    Bitmap bitmap(2, 1, format->format, format->colourTable);
    // Guards the memcpy below: the two pixels must fit in one row.
    ASSERT_LE(c.redThenBlue.size(), bitmap.Stride());
    std::memcpy(bitmap.Row(0), c.redThenBlue.data(), c.redThenBlue.size());
    // Reading back at 24 bits gives three bytes per pixel whatever the source format.
    DibRows rows = bitmap.ReadDibRows(24);  // blue, green, red
    // Only the first six bytes (two pixels of three bytes) are compared, leaving out any padding
    // at the end of the row.
    const std::vector<std::uint8_t> got(rows.pixels.begin(), rows.pixels.begin() + 6);
    // In blue, green, red order: the first pixel holds only red, the second only blue.
    EXPECT_EQ(got, (std::vector<std::uint8_t>{0, 0, 0xFF, 0xFF, 0, 0}));
  }
}

TEST(ShmPixelFormat, FormatsABitmapCannotHoldAreRefused) {
  // For each of these codes BitmapFormatOfShm must give no format; the code is printed on failure.
  for (std::uint32_t code : {ShmFourcc('X', 'R', '4', '8'), ShmFourcc('X', 'R', '4', 'H'),
                             ShmFourcc('N', 'V', '1', '2'), ShmFourcc('C', '8', ' ', ' ')}) {
    EXPECT_FALSE(BitmapFormatOfShm(code)) << code;
  }
}

}  // namespace
}  // namespace velnor
