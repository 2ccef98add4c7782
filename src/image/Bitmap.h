#pragma once
// An in-memory raster in a display's own pixel format, as the screen grab
// produces it, and its device-independent rows as the writers read them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace velnor {

// One colour-table entry as the BMP file stores it.
struct RgbQuad {
  std::uint8_t blue = 0;
  std::uint8_t green = 0;
  std::uint8_t red = 0;
  std::uint8_t reserved = 0;
  friend bool operator==(const RgbQuad&, const RgbQuad&) = default;
};

// How a pixel is laid out in memory.
//  - bitsPerPixel 1, 4, 8: an index into the bitmap's colour table; for 1 and
//    4 bits the leftmost pixel sits in the most significant bits of a byte.
//    (An 8-bit TrueColor display is described by a 256-entry table that maps
//    every pixel value to its colour.)
//  - bitsPerPixel 16, 24, 32: a value whose channels are given by the masks,
//    stored in `bigEndian` byte order (24 bits: 3 bytes). Masks may be of any
//    width: 5-5-5, 5-6-5, 8-8-8, 10-10-10.
struct PixelFormat {
  int bitsPerPixel = 32;
  std::uint32_t redMask = 0x00FF0000u;
  std::uint32_t greenMask = 0x0000FF00u;
  std::uint32_t blueMask = 0x000000FFu;
  bool bigEndian = false;

  static PixelFormat Indexed(int bits) { return {bits, 0, 0, 0, false}; }
  static PixelFormat Rgb565() { return {16, 0xF800u, 0x07E0u, 0x001Fu, false}; }
  static PixelFormat Rgb555() { return {16, 0x7C00u, 0x03E0u, 0x001Fu, false}; }
  static PixelFormat Bgr24() { return {24, 0xFF0000u, 0x00FF00u, 0x0000FFu, false}; }
  static PixelFormat Xrgb32() { return {32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, false}; }
  static PixelFormat Xrgb2101010() { return {32, 0x3FF00000u, 0x000FFC00u, 0x000003FFu, false}; }
  friend bool operator==(const PixelFormat&, const PixelFormat&) = default;
};

// Device-independent rows: `height` rows of `stride` bytes, the bottom row
// of the image first, every row padded to a multiple of 4 bytes.
//  32: blue, green, red, unused | 24: blue, green, red |
//  16: little-endian word, bits 0-4 blue, 5-9 green, 10-14 red |
//  8/4/1: indices (leftmost pixel in the high bits), with `colourTable`
//  holding 2^depth entries (1 bit: black, white).
struct DibRows {
  int width = 0;
  int height = 0;
  int depth = 0;
  std::size_t stride = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<RgbQuad> colourTable;
};

// Row stride of device-independent rows: ((width * depth + 31) / 32) * 4.
// Throws EOutOfResources when it would not fit.
std::size_t DibStride(int width, int depth);

class Bitmap {
 public:
  Bitmap() = default;  // 0 x 0

  // A new bitmap of the given size and format, filled white. For indexed
  // formats `colourTable` gives the colours of the indices (2^bits entries;
  // a shorter table is completed with black; an empty one defaults to black,
  // white for 1 bit, the 16 standard colours for 4 bits, a grey ramp for 8).
  // Throws EOutOfResources when the size cannot be allocated, and
  // std::invalid_argument for a negative size, a pixel size other than
  // 1/4/8/16/24/32 or channel masks that are not separate runs of bits.
  Bitmap(int width, int height, const PixelFormat& format, std::vector<RgbQuad> colourTable = {});

  // A bitmap over pixels that someone else owns (a shared-memory segment):
  // `keeper` keeps them alive as long as the bitmap (and its copies) live.
  // Rows are top first, `stride` bytes apart.
  static Bitmap Wrap(int width, int height, const PixelFormat& format, std::uint8_t* pixels,
                     std::size_t stride, std::shared_ptr<void> keeper,
                     std::vector<RgbQuad> colourTable = {});

  int Width() const { return width_; }
  int Height() const { return height_; }
  // D: the bits per pixel of the display the bitmap is compatible with.
  int Depth() const { return format_.bitsPerPixel; }
  const PixelFormat& Format() const { return format_; }
  std::size_t Stride() const { return stride_; }
  const std::vector<RgbQuad>& ColourTable() const { return colourTable_; }

  // Rows in the bitmap's own format, top row first.
  std::uint8_t* Row(int y) { return pixels_ + static_cast<std::size_t>(y) * stride_; }
  const std::uint8_t* Row(int y) const { return pixels_ + static_cast<std::size_t>(y) * stride_; }

  // Every pixel white (all channel bits set, or the table's white entry).
  void FillWhite();

  // One to one copy: this bitmap's pixel (x, y) becomes src's pixel
  // (srcLeft + x, srcTop + y) wherever that lies inside src; everything else
  // is left as it is. Both bitmaps must have the same format.
  void CopyFrom(const Bitmap& src, int srcLeft, int srcTop);

  // Draws a premultiplied ARGB image (0xAARRGGBB words, `width` x `height`,
  // top row first) with its top-left corner at (left, top), blended by its
  // alpha and clipped to the bitmap.
  void DrawPremultipliedArgb(const std::uint32_t* argb, int width, int height, int left, int top);

  // Device-independent rows at `depth`: the bitmap's own depth, or 24 or 32
  // (for any source). Throws EOutOfResources when the rows cannot be produced.
  DibRows ReadDibRows(int depth) const;

  // One device-independent row (image row `y`, counted from the top) at
  // `depth` into `out`, which holds DibStride(width, depth) bytes. The
  // streaming writers use it to avoid a second copy of the whole image.
  void ReadDibRow(int y, int depth, std::uint8_t* out) const;

  // The colour table that ReadDibRows(depth) reports for depth <= 8.
  std::vector<RgbQuad> DibColourTable(int depth) const;

 private:
  int width_ = 0;
  int height_ = 0;
  PixelFormat format_;
  std::size_t stride_ = 0;
  std::uint8_t* pixels_ = nullptr;
  std::shared_ptr<void> storage_;
  std::vector<RgbQuad> colourTable_;
};

}  // namespace velnor
