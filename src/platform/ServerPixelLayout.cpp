/*
 * Answers questions about the X server's pixel layout held in the public fields: scanline size,
 * whether rows can be wrapped as they are, the Bitmap format, colour-table sizes, and the
 * conversion of indexed rows. Formats of 16, 24 and 32 bits need channel masks from a TrueColor or
 * DirectColor visual. Formats of 1, 4 and 8 bits become indices whose width IndexBits derives from
 * the depth. RepackIndexedRow goes pixel by pixel through IndexAt, which decodes the server's
 * byte, nibble and bit orders, and writes each index back high-bits-first.
 */
#include "platform/ServerPixelLayout.h"

#include <bit>
#include <cstring>
#include <limits>

#include "common/Errors.h"

namespace velnor {

namespace {

bool IsMasked(VisualKind kind) {
  return kind == VisualKind::TrueColor || kind == VisualKind::DirectColor;
}

// A channel value of any width scaled to 0..255, rounding to nearest, so a
// full channel is 255 and an empty one 0.
std::uint8_t Channel(std::uint32_t value, std::uint32_t mask) {
  // A missing channel is 0, which also keeps the division below from being by zero.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const std::uint64_t max = mask >> shift;
  const std::uint64_t channel = (value & mask) >> shift;
  // Example: a 5-bit mask 0xF800 gives shift 11 and max 31; a full channel of 31 gives
  // (31*255+15)/31 = 255, and a channel of 16 gives (4080+15)/31 = 132.
  return static_cast<std::uint8_t>((channel * 255u + max / 2u) / max);
}

}  // namespace

std::size_t ServerPixelLayout::BytesPerLine(int width) const {
  // The pad must be a whole number of bytes for the final division by 8.
  if (width < 0 || bitsPerPixel <= 0 || scanlinePad <= 0 || scanlinePad % 8 != 0) {
    throw EOutOfResources();
  }
  const auto pad = static_cast<std::size_t>(scanlinePad);
  const auto bpp = static_cast<std::size_t>(bitsPerPixel);
  const auto w = static_cast<std::size_t>(width);
  // Keeps w*bpp+pad-1 from overflowing size_t.
  if (w > (std::numeric_limits<std::size_t>::max() - pad) / bpp) throw EOutOfResources();
  // Rounds the bit count up to the pad, then converts it to bytes: width 10 at 24 bits with pad 32
  // is 240 bits, rounded up to 256, so 32 bytes.
  return (w * bpp + pad - 1) / pad * pad / 8;
}

bool ServerPixelLayout::WrapsDirectly() const {
  if (bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32) return IsMasked(visual);
  // Only 8-bit indices match the Bitmap's index rows as stored; 1 and 4 bits must go through
  // RepackIndexedRow.
  return bitsPerPixel == 8 && IndexBits() == 8;
}

int ServerPixelLayout::IndexBits() const {
  // Depths 2 to 4 become 4-bit indices, and depths 5 and up become 8-bit ones.
  if (depth <= 1) return 1;
  if (depth <= 4) return 4;
  return 8;
}

PixelFormat ServerPixelLayout::Format() const {
  if (bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32) {
    if (!IsMasked(visual)) throw VelnorError("Unsupported display pixel format");
    return PixelFormat{bitsPerPixel, redMask, greenMask, blueMask, imageMsbFirst};
  }
  // Indices must fit their pixel: depth 8 at 4 bits per pixel is refused.
  if (depth > 8 || (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8) ||
      depth > bitsPerPixel) {
    throw VelnorError("Unsupported display pixel format");
  }
  return PixelFormat::Indexed(IndexBits());
}

int ServerPixelLayout::ColormapColours() const {
  if (IsMasked(visual)) return 0;
  const int tableSize = 1 << IndexBits();
  // A colormap smaller than the table fills only its first entries; a zero, negative or oversized
  // count uses the whole table.
  return colormapEntries > 0 && colormapEntries < tableSize ? colormapEntries : tableSize;
}

std::vector<RgbQuad> ServerPixelLayout::MaskedColourTable() const {
  // One entry per possible index (2, 16 or 256 of them), each split through the three masks into
  // 0..255 channels.
  std::vector<RgbQuad> table(std::size_t{1} << IndexBits());
  for (std::size_t value = 0; value < table.size(); ++value) {
    const auto v = static_cast<std::uint32_t>(value);
    table[value].red = Channel(v, redMask);
    table[value].green = Channel(v, greenMask);
    table[value].blue = Channel(v, blueMask);
  }
  return table;
}

std::uint32_t ServerPixelLayout::IndexAt(const std::uint8_t* src, int x) const {
  const auto ux = static_cast<std::size_t>(x);
  switch (bitsPerPixel) {
    case 8:
      return src[ux];
    case 4: {
      // Nibbles follow the image byte order: the leftmost pixel is in the
      // low nibble on a least-significant-first server.
      const std::uint8_t byte = src[ux / 2];
      // On a most-significant-first server even pixels take the high nibble and odd pixels the low
      // one; otherwise the choice flips.
      const bool high = (ux % 2 == 0) == imageMsbFirst;
      return high ? static_cast<std::uint32_t>(byte >> 4) : byte & 0x0Fu;
    }
    default: {
      // Bitmap units: pixels are numbered within a unit by the bit order,
      // and the unit's bytes are stored in the image byte order.
      const std::size_t unitBytes = bitmapUnit >= 8 ? static_cast<std::size_t>(bitmapUnit) / 8 : 1;
      const std::size_t unitBits = unitBytes * 8;
      const std::size_t k = ux % unitBits;
      const std::size_t bit = bitmapMsbFirst ? unitBits - 1 - k : k;
      const std::size_t significance = bit / 8;
      // Example: a 32-bit unit with both orders least-significant-first, pixel 9: k is 9, bit is
      // 9, significance 1 and offset 1, so the pixel is bit 1 of the unit's second byte.
      const std::size_t offset = imageMsbFirst ? unitBytes - 1 - significance : significance;
      return (static_cast<std::uint32_t>(src[ux / unitBits * unitBytes + offset]) >> (bit % 8)) &
             1u;
    }
  }
}

void ServerPixelLayout::RepackIndexedRow(const std::uint8_t* src, int width,
                                         std::uint8_t* dst) const {
  const int bits = IndexBits();
  // Clears bits beyond the index width so they cannot spill into a neighbouring pixel.
  const std::uint32_t valueMask = (1u << bits) - 1u;
  const std::size_t bytes =
      (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 7) / 8;
  // Pixels are ORed in, so the row is zeroed first, including the padding bits of its last byte.
  std::memset(dst, 0, bytes);
  for (int x = 0; x < width; ++x) {
    const std::uint32_t value = IndexAt(src, x) & valueMask;
    const auto ux = static_cast<std::size_t>(x);
    switch (bits) {
      case 8:
        dst[ux] = static_cast<std::uint8_t>(value);
        break;
      case 4:
        // An even x goes into the high nibble.
        dst[ux / 2] = static_cast<std::uint8_t>(dst[ux / 2] | (value << (ux % 2 == 0 ? 4 : 0)));
        break;
      default:
        // Pixel 0 of each byte goes into bit 7.
        dst[ux / 8] = static_cast<std::uint8_t>(dst[ux / 8] | (value << (7 - ux % 8)));
        break;
    }
  }
}

}  // namespace velnor
