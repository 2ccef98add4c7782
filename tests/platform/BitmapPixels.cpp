/*
 * PixelAt reads a pixel by its bit width. Pixels of 8 bits or fewer are an index that is looked up
 * in the Bitmap's colour table. Wider pixels are assembled from bytes in the format's byte order,
 * and each masked channel is then widened to 8 bits with Scale. ChannelDistance compares two such
 * colours by their worst channel.
 */
#include "platform/BitmapPixels.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace velnor::test {

namespace {

// Widens one masked channel to 0..255, rounded to nearest. For example, a 5-bit value of 16 gives
// (16 * 255 + 15) / 31 = 132.
std::uint8_t Scale(std::uint32_t value, std::uint32_t mask) {
  const int shift = std::countr_zero(mask);
  const std::uint32_t max = mask >> shift;
  return static_cast<std::uint8_t>((((value & mask) >> shift) * 255u + max / 2) / max);
}

}  // namespace

Rgb PixelAt(const Bitmap& bitmap, int x, int y) {
  const PixelFormat& format = bitmap.Format();
  const std::uint8_t* row = bitmap.Row(y);
  const auto ux = static_cast<std::size_t>(x);
  if (format.bitsPerPixel <= 8) {
    std::size_t index = 0;
    switch (format.bitsPerPixel) {
      case 8:
        index = row[ux];
        break;
      case 4:
        // Even columns sit in the high nibble, so column 9 is the low half of byte 4.
        index = (row[ux / 2] >> (ux % 2 == 0 ? 4 : 0)) & 0x0Fu;
        break;
      default:
        // Column 0 is bit 7 of byte 0; the leftmost pixel is the most significant bit.
        index = (row[ux / 8] >> (7 - ux % 8)) & 1u;
        break;
    }
    // at() throws std::out_of_range when the index is beyond the table's size.
    const RgbQuad quad = bitmap.ColourTable().at(index);
    return Rgb{quad.red, quad.green, quad.blue};
  }
  const auto bytes = static_cast<std::size_t>(format.bitsPerPixel / 8);
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < bytes; ++i) {
    // Big-endian puts the first byte in the top bits, so bytes FC 01 read as 0xFC01.
    const std::size_t shift = format.bigEndian ? 8 * (bytes - 1 - i) : 8 * i;
    value |= static_cast<std::uint32_t>(row[ux * bytes + i]) << shift;
  }
  return Rgb{Scale(value, format.redMask), Scale(value, format.greenMask),
             Scale(value, format.blueMask)};
}

int ChannelDistance(Rgb a, Rgb b) {
  return std::max(
      {std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

}  // namespace velnor::test
