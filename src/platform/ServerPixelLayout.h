#pragma once
// How the X server lays out the pixels of a screen image (the root visual,
// its pixmap format and the setup's byte and bit orders), and how that maps
// onto a Bitmap. Kept free of xcb so it can be checked without a display.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/Bitmap.h"

namespace velnor {

enum class VisualKind { StaticGray, GrayScale, StaticColor, PseudoColor, TrueColor, DirectColor };

class ServerPixelLayout {
 public:
  int depth = 24;
  int bitsPerPixel = 32;
  int scanlinePad = 32;  // bits
  VisualKind visual = VisualKind::TrueColor;
  std::uint32_t redMask = 0x00FF0000u;
  std::uint32_t greenMask = 0x0000FF00u;
  std::uint32_t blueMask = 0x000000FFu;
  int colormapEntries = 256;
  bool imageMsbFirst = false;   // image byte order (also the nibble order at 4 bits)
  bool bitmapMsbFirst = false;  // bit order of 1-bit pixels
  int bitmapUnit = 32;          // bits

  // Bytes per scanline of a server image `width` pixels wide. Throws
  // EOutOfResources when it does not fit.
  std::size_t BytesPerLine(int width) const;

  // True when the server's scanlines can be wrapped by a Bitmap as they are
  // (the pixel value formats: 16, 24 or 32 bits with channel masks, or 8-bit
  // indices).
  bool WrapsDirectly() const;

  // The Bitmap format: channel masks for 16/24/32 bits, otherwise indices
  // of 1, 4 or 8 bits.
  PixelFormat Format() const;

  // For an indexed format the number of colours that come from the
  // colormap (the rest of the table is black); 0 when the table is built
  // from the channel masks (TrueColor and DirectColor at 8 bits or less).
  int ColormapColours() const;

  // The table of a masked visual at 8 bits or less: every pixel value
  // mapped through the channel masks.
  std::vector<RgbQuad> MaskedColourTable() const;

  // One server scanline of an indexed image as Bitmap row of Format():
  // 1, 4 or 8 bits, leftmost pixel in the high bits.
  void RepackIndexedRow(const std::uint8_t* src, int width, std::uint8_t* dst) const;

 private:
  std::uint32_t IndexAt(const std::uint8_t* src, int x) const;
  int IndexBits() const;
};

}  // namespace velnor
