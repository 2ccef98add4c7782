/*
 * Bitmap pixels live in a display's own format, either in memory the constructor allocates or in
 * outside memory that Wrap points at and a keeper keeps alive. Both paths run CheckFormat and
 * complete the colour table before any pixel is touched. Copies of a Bitmap share the same pixels
 * through pixels_ and storage_. Bitwise work goes through PixelCodec, and DibRowReader turns rows
 * into device-independent ones for ReadDibRows and ReadDibRow. Size arithmetic uses
 * CheckedMultiply and DibStride, so an overflow surfaces as EOutOfResources instead of a short
 * buffer.
 */
#include "image/Bitmap.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include "common/Errors.h"
#include "image/DibRowReader.h"
#include "image/PixelCodec.h"

namespace velnor {

namespace {

// 2 bits per pixel is not accepted.
bool IsValidDepth(int bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// a * b, or EOutOfResources when it does not fit in size_t.
std::size_t CheckedMultiply(std::size_t a, std::size_t b) {
  // When b exceeds max / a, a * b would exceed max. If a is 0, the product is 0.
  if (a != 0 && b > std::numeric_limits<std::size_t>::max() / a) throw EOutOfResources();
  return a * b;
}

// The 16 colours of a standard 4-bit display.
constexpr std::uint32_t kSixteenColours[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// 0xRRGGBB to a BMP entry, with blue taken from the low byte. For example, 0x800000 gives red 0x80
// and green and blue 0.
RgbQuad QuadOf(std::uint32_t rgb) {
  return {static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(rgb >> 8),
          static_cast<std::uint8_t>(rgb >> 16), 0};
}

// An indexed bitmap always carries exactly 2^bits entries, so every index
// its pixels can hold has a colour. A missing table gets a sensible default:
// black and white, the 16 standard colours, or a grey ramp.
std::vector<RgbQuad> CompleteTable(int bits, std::vector<RgbQuad> table) {
  // Formats above 8 bits carry no table.
  if (bits > 8) return {};
  const std::size_t entries = std::size_t{1} << bits;
  if (table.empty()) {
    for (std::size_t i = 0; i < entries; ++i) {
      // The grey ramp repeats the index in every channel, so index 128 becomes 0x808080.
      if (bits == 1)
        table.push_back(QuadOf(i == 0 ? 0x000000u : 0xFFFFFFu));
      else if (bits == 4)
        table.push_back(QuadOf(kSixteenColours[i]));
      else
        table.push_back(QuadOf(static_cast<std::uint32_t>(i) * 0x010101u));
    }
  }
  // A longer table is cut to 2^bits entries, and a shorter one is padded with zeroed, black
  // entries.
  table.resize(entries);
  for (RgbQuad& entry : table) entry.reserved = 0;
  return table;
}

// A channel mask must be one run of bits inside the pixel; anything else
// would make the channel arithmetic read neighbouring channels or no bits.
bool IsUsableMask(std::uint32_t mask, int bits) {
  if (mask == 0) return true;  // a channel the display does not have reads as 0
  if (bits < 32 && (mask >> bits) != 0) return false;
  // Shifting out the trailing zeros leaves 2^k - 1 only for one unbroken run. For 0x07E0 the run
  // is 0x3F and 0x3F & 0x40 is 0, so it is accepted. For 0x0500 the run is 5 and 5 & 6 is 4, so it
  // is rejected. A full 32-bit mask wraps run + 1 to 0 and passes.
  const std::uint32_t run = mask >> std::countr_zero(mask);
  return (run & (run + 1)) == 0;
}

void CheckFormat(const PixelFormat& format) {
  if (!IsValidDepth(format.bitsPerPixel)) throw std::invalid_argument("unsupported bits per pixel");
  // Indexed formats ignore the masks.
  if (format.bitsPerPixel <= 8) return;
  for (std::uint32_t mask : {format.redMask, format.greenMask, format.blueMask}) {
    if (!IsUsableMask(mask, format.bitsPerPixel))
      throw std::invalid_argument("unusable channel mask");
  }
  // Any bit set in two masks rejects the format.
  if ((format.redMask & format.greenMask) | (format.redMask & format.blueMask) |
      (format.greenMask & format.blueMask)) {
    throw std::invalid_argument("overlapping channel masks");
  }
}

}  // namespace

// Every row is padded to a whole 4-byte word. For example, width 3 at depth 24 is 72 bits, and (72
// + 31) / 32 * 4 gives 12 bytes. The check above keeps the + 31 from wrapping.
std::size_t DibStride(int width, int depth) {
  if (width < 0 || depth <= 0) throw std::invalid_argument("negative width or depth");
  const std::size_t bits =
      CheckedMultiply(static_cast<std::size_t>(width), static_cast<std::size_t>(depth));
  if (bits > std::numeric_limits<std::size_t>::max() - 31) throw EOutOfResources();
  return (bits + 31) / 32 * 4;
}

Bitmap::Bitmap(int width, int height, const PixelFormat& format, std::vector<RgbQuad> colourTable)
    : width_(width), height_(height), format_(format) {
  CheckFormat(format);
  if (width < 0 || height < 0) throw std::invalid_argument("negative bitmap size");
  colourTable_ = CompleteTable(format.bitsPerPixel, std::move(colourTable));
  stride_ = DibStride(width, format.bitsPerPixel);
  // A zero width or height gives 0 bytes, and pixels_ then stays null.
  const std::size_t bytes = CheckedMultiply(stride_, static_cast<std::size_t>(height));
  if (bytes > 0) {
    // nothrow new lets an allocation failure surface as EOutOfResources. The shared_ptr to an
    // array frees the memory with delete[] when the last copy goes.
    auto* memory = new (std::nothrow) std::uint8_t[bytes];
    if (memory == nullptr) throw EOutOfResources();
    storage_ = std::shared_ptr<std::uint8_t[]>(memory);
    pixels_ = memory;
    std::memset(pixels_, 0, bytes);  // padding stays defined
  }
  // Runs after the zero fill, so only the pixels turn white and the padding stays 0.
  FillWhite();
}

Bitmap Bitmap::Wrap(int width, int height, const PixelFormat& format, std::uint8_t* pixels,
                    std::size_t stride, std::shared_ptr<void> keeper,
                    std::vector<RgbQuad> colourTable) {
  CheckFormat(format);
  if (width < 0 || height < 0) throw std::invalid_argument("negative bitmap size");
  // The bytes a row really uses, without DIB padding, so a wrapped stride may be tighter than
  // DibStride. For example, width 10 at 4 bits needs 5 bytes.
  const std::size_t rowBytes = (CheckedMultiply(static_cast<std::size_t>(width),
                                                static_cast<std::size_t>(format.bitsPerPixel)) +
                                7) /
                               8;
  // An empty bitmap may wrap a null pointer.
  if (width > 0 && height > 0 && (pixels == nullptr || stride < rowBytes)) {
    throw std::invalid_argument("wrapped pixels too small for the bitmap");
  }
  // The wrapped pixels are used as they are: no fill, and the stride is kept as given.
  Bitmap bitmap;
  bitmap.width_ = width;
  bitmap.height_ = height;
  bitmap.format_ = format;
  bitmap.stride_ = stride;
  bitmap.pixels_ = pixels;
  bitmap.storage_ = std::move(keeper);
  bitmap.colourTable_ = CompleteTable(format.bitsPerPixel, std::move(colourTable));
  return bitmap;
}

void Bitmap::FillWhite() {
  if (width_ == 0 || height_ == 0) return;
  const int bits = format_.bitsPerPixel;
  PixelCodec codec(format_, colourTable_);
  // For indexed formats, white is the table entry nearest white. For direct formats, it is every
  // channel bit set.
  const std::uint32_t white = bits <= 8 ? codec.NearestIndex(0xFFFFFFu)
                                        : (format_.redMask | format_.greenMask | format_.blueMask);
  if (bits <= 8) {
    // Repeat the index across a whole byte, then fill the row with it.
    std::uint32_t pattern = white;
    // Doubles the index across the byte. Index 1 at 1 bit goes 0x1, 0x3, 0xF, 0xFF. Index 15 at 4
    // bits goes 0xF, 0xFF. At 8 bits the loop does not run.
    for (int filled = bits; filled < 8; filled *= 2) pattern |= pattern << filled;
    const std::size_t used =
        (static_cast<std::size_t>(width_) * static_cast<std::size_t>(bits) + 7) / 8;
    // Only the bytes the pixels use are set, so row padding keeps its contents.
    for (int y = 0; y < height_; ++y) std::memset(Row(y), static_cast<int>(pattern & 0xFFu), used);
    return;
  }
  // Row 0 is encoded pixel by pixel, so the codec handles byte order and 3-byte pixels. The other
  // rows copy its bytes.
  for (int x = 0; x < width_; ++x) codec.PutRaw(Row(0), x, white);
  const std::size_t used = static_cast<std::size_t>(width_) * static_cast<std::size_t>(bits / 8);
  for (int y = 1; y < height_; ++y) std::memcpy(Row(y), Row(0), used);
}

void Bitmap::CopyFrom(const Bitmap& src, int srcLeft, int srcTop) {
  if (src.format_ != format_) throw std::invalid_argument("bitmaps of different formats");
  // Work in 64 bits: srcLeft + x may not fit in an int.
  const std::int64_t left = srcLeft;
  const std::int64_t top = srcTop;
  // x runs over the columns that lie inside both bitmaps. With width_ 100, a source 50 wide and
  // srcLeft 30, x runs from 0 to 20. With srcLeft -10 it starts at 10.
  const std::int64_t x0 = std::max<std::int64_t>(0, -left);
  const std::int64_t x1 = std::min<std::int64_t>(width_, std::int64_t{src.width_} - left);
  const std::int64_t y0 = std::max<std::int64_t>(0, -top);
  const std::int64_t y1 = std::min<std::int64_t>(height_, std::int64_t{src.height_} - top);
  if (x0 >= x1 || y0 >= y1) return;
  const int bits = format_.bitsPerPixel;
  // Byte-aligned pixels are moved as bytes. memmove tolerates overlapping ranges when src is this
  // bitmap.
  if (bits >= 8) {
    const auto bytesPerPixel = static_cast<std::size_t>(bits / 8);
    const auto count = static_cast<std::size_t>(x1 - x0) * bytesPerPixel;
    for (std::int64_t y = y0; y < y1; ++y) {
      std::memmove(
          Row(static_cast<int>(y)) + static_cast<std::size_t>(x0) * bytesPerPixel,
          src.Row(static_cast<int>(y + top)) + static_cast<std::size_t>(x0 + left) * bytesPerPixel,
          count);
    }
    return;
  }
  // 1- and 4-bit pixels share bytes, so they are copied one at a time as raw index values, not as
  // colours.
  PixelCodec codec(format_, colourTable_);
  for (std::int64_t y = y0; y < y1; ++y) {
    const std::uint8_t* from = src.Row(static_cast<int>(y + top));
    std::uint8_t* to = Row(static_cast<int>(y));
    for (std::int64_t x = x0; x < x1; ++x) {
      codec.PutRaw(to, static_cast<int>(x), codec.RawAt(from, static_cast<int>(x + left)));
    }
  }
}

void Bitmap::DrawPremultipliedArgb(const std::uint32_t* argb, int width, int height, int left,
                                   int top) {
  if (argb == nullptr || width <= 0 || height <= 0) return;
  // The clipping matches CopyFrom, and the source column is x - left.
  const std::int64_t x0 = std::max<std::int64_t>(0, left);
  const std::int64_t x1 = std::min<std::int64_t>(width_, std::int64_t{left} + width);
  const std::int64_t y0 = std::max<std::int64_t>(0, top);
  const std::int64_t y1 = std::min<std::int64_t>(height_, std::int64_t{top} + height);
  if (x0 >= x1 || y0 >= y1) return;
  PixelCodec codec(format_, colourTable_);
  for (std::int64_t y = y0; y < y1; ++y) {
    std::uint8_t* row = Row(static_cast<int>(y));
    const std::uint32_t* source =
        argb + static_cast<std::size_t>(y - top) * static_cast<std::size_t>(width);
    for (std::int64_t x = x0; x < x1; ++x) {
      const std::uint32_t pixel = source[x - left];
      const std::uint32_t alpha = pixel >> 24;
      // Only an all-zero word is skipped. A word with alpha 0 and some colour still adds its
      // colour.
      if (alpha == 0 && (pixel & 0xFFFFFFu) == 0)
        continue;  // fully transparent: leave the bitmap alone
      const int column = static_cast<int>(x);
      const std::uint32_t raw = codec.RawAt(row, column);
      const std::uint32_t under = codec.ColourOf(raw);
      std::uint32_t blended = 0;
      // Shifts 0, 8 and 16 are blue, green and red, and no alpha is stored. With s 100, d 200 and
      // alpha 128: 200 * 127 / 255 = 99, and 100 + 99 gives 199.
      for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t s = (pixel >> shift) & 0xFFu;
        const std::uint32_t d = (under >> shift) & 0xFFu;
        // A malformed cursor may carry colour above its alpha; clamp rather than wrap.
        blended |= std::min<std::uint32_t>(255u, s + d * (255u - alpha) / 255u) << shift;
      }
      codec.PutRaw(row, column, codec.RawFor(blended, raw));
    }
  }
}

// Output rows run from the bottom up, so with height 3, output row 0 is image row 2.
DibRows Bitmap::ReadDibRows(int depth) const {
  DibRowReader reader(*this, depth);
  DibRows rows;
  rows.width = width_;
  rows.height = height_;
  rows.depth = depth;
  rows.stride = DibStride(width_, depth);
  const std::size_t bytes = CheckedMultiply(rows.stride, static_cast<std::size_t>(height_));
  // Failures to allocate the rows or copy the table surface as EOutOfResources.
  try {
    rows.pixels.resize(bytes);
    rows.colourTable = DibColourTable(depth);
  } catch (const std::bad_alloc&) {
    throw EOutOfResources();
  } catch (const std::length_error&) {
    throw EOutOfResources();
  }
  for (int i = 0; i < height_; ++i) {
    reader.Read(height_ - 1 - i, rows.pixels.data() + static_cast<std::size_t>(i) * rows.stride);
  }
  return rows;
}

void Bitmap::ReadDibRow(int y, int depth, std::uint8_t* out) const {
  // Unlike ReadDibRows, no flip happens here: the caller chooses the row's place.
  DibRowReader(*this, depth).Read(y, out);
}

std::vector<RgbQuad> Bitmap::DibColourTable(int depth) const {
  // Returns the bitmap's own table only for depths up to 8 that DibRowReader::CanRead accepts, and
  // an empty table otherwise.
  if (depth > 8 || !DibRowReader::CanRead(*this, depth)) return {};
  return colourTable_;
}

}  // namespace velnor
