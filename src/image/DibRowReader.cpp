/*
 * Converts a bitmap's rows into device-independent rows at one depth. The constructor checks the
 * depth, works out the stride and picks a route once. Each Read runs that route for one row, then
 * zeroes the stride's padding. The generic route decodes through a PixelCodec into the colours_
 * scratch row, and ReadGeneric repacks it.
 */
#include "image/DibRowReader.h"

#include <bit>
#include <cstring>
#include <stdexcept>

#include "image/DibRowKernels.h"

namespace velnor {

namespace {

// XrgbToBgr0 masks a word loaded from memory, so only a little-endian host keeps the right byte.
// The 24-bit route copies bytes and needs no check.
constexpr bool kLittleEndianHost = std::endian::native == std::endian::little;

bool IsXrgb32(const PixelFormat& format) { return format == PixelFormat::Xrgb32(); }

bool IsRgb555(const PixelFormat& format) { return format == PixelFormat::Rgb555(); }

// Bytes of a row that carry pixels; the rest of the stride is padding.
std::size_t UsedBytes(int width, int depth) {
  // Example: width 3 at 4 bits is 12 bits, rounded up to 2 bytes.
  return (static_cast<std::size_t>(width) * static_cast<std::size_t>(depth) + 7) / 8;
}

}  // namespace

bool DibRowReader::CanRead(const Bitmap& bitmap, int depth) {
  switch (depth) {
    case 24:
    case 32:
      return true;
    case 16:
      return bitmap.Depth() >= 16;
    case 1:
    case 4:
    case 8:
      // Indexed rows are copied byte for byte by the CopyIndices route, which holds only when the
      // depths match.
      return bitmap.Depth() == depth;
    default:
      return false;
  }
}

DibRowReader::DibRowReader(const Bitmap& bitmap, int depth)
    : bitmap_(bitmap), depth_(depth), stride_(0), route_(Route::Generic) {
  if (!CanRead(bitmap, depth)) throw std::invalid_argument("unsupported device-independent depth");
  stride_ = DibStride(bitmap.Width(), depth);
  const PixelFormat& format = bitmap.Format();
  // Checked in this order, a 32-bit XRGB bitmap read at 16 bits falls to the generic route, the
  // only one that makes codec_ and colours_.
  if (IsXrgb32(format) && kLittleEndianHost && depth == 32) {
    route_ = Route::XrgbTo32;
  } else if (IsXrgb32(format) && depth == 24) {
    route_ = Route::XrgbTo24;
  } else if (depth <= 8) {
    route_ = Route::CopyIndices;
  } else if (IsRgb555(format) && depth == 16) {
    route_ = Route::Rgb555To16;
  } else {
    codec_.emplace(format, bitmap.ColourTable());
    colours_.resize(static_cast<std::size_t>(bitmap.Width()));
  }
}

void DibRowReader::Read(int y, std::uint8_t* out) const {
  if (y < 0 || y >= bitmap_.Height()) throw std::out_of_range("row outside the bitmap");
  if (stride_ == 0) return;  // no columns: nothing to read, nothing to pad
  const std::uint8_t* row = bitmap_.Row(y);
  const auto width = static_cast<std::size_t>(bitmap_.Width());
  const std::size_t used = UsedBytes(bitmap_.Width(), depth_);
  switch (route_) {
    case Route::XrgbTo32:
      XrgbToBgr0(row, out, width);
      break;
    case Route::XrgbTo24:
      XrgbToBgr(row, out, width);
      break;
    case Route::CopyIndices: {
      std::memcpy(out, row, used);
      // Bits past the last pixel of a 1- or 4-bit row are not part of the image.
      const std::size_t usedBits = width * static_cast<std::size_t>(depth_);
      if (usedBits % 8 != 0) {
        // Example: width 3 at 4 bits leaves 12 used bits. The mask 0xFF << 4 narrows to 0xF0,
        // keeping pixel 2 in the high nibble and clearing the low one.
        out[used - 1] = static_cast<std::uint8_t>(out[used - 1] & (0xFFu << (8 - usedBits % 8)));
      }
      break;
    }
    case Route::Rgb555To16:
      for (std::size_t x = 0; x < width; ++x) {
        out[2 * x] = row[2 * x];
        // In the little-endian word the second byte is the high one. Its top bit, bit 15, lies
        // outside the three 5-bit channels.
        out[2 * x + 1] = static_cast<std::uint8_t>(row[2 * x + 1] & 0x7Fu);
      }
      break;
    case Route::Generic:
      ReadGeneric(row, out);
      break;
  }
  // Every route writes exactly `used` bytes, so only the tail up to the stride is zeroed here.
  std::memset(out + used, 0, stride_ - used);
}

void DibRowReader::ReadGeneric(const std::uint8_t* row, std::uint8_t* out) const {
  const int width = bitmap_.Width();
  codec_->DecodeRow(row, 0, width, colours_.data());
  const auto count = static_cast<std::size_t>(width);
  switch (depth_) {
    case 32:
      for (std::size_t x = 0; x < count; ++x) {
        const std::uint32_t rgb = colours_[x];
        out[4 * x] = static_cast<std::uint8_t>(rgb);
        out[4 * x + 1] = static_cast<std::uint8_t>(rgb >> 8);
        out[4 * x + 2] = static_cast<std::uint8_t>(rgb >> 16);
        out[4 * x + 3] = 0;
      }
      break;
    case 24:
      for (std::size_t x = 0; x < count; ++x) {
        const std::uint32_t rgb = colours_[x];
        out[3 * x] = static_cast<std::uint8_t>(rgb);
        out[3 * x + 1] = static_cast<std::uint8_t>(rgb >> 8);
        out[3 * x + 2] = static_cast<std::uint8_t>(rgb >> 16);
      }
      break;
    default: {
      // 16 bits: five per channel. Narrowing the 8-bit value keeps the top
      // five bits, which drops the low bit of a 6-bit green exactly.
      for (std::size_t x = 0; x < count; ++x) {
        const std::uint32_t rgb = colours_[x];
        // Example: 0xFF8040 gives red 31, green 16 and blue 8, so the word is 0x7E08, written as
        // 0x08, 0x7E.
        const std::uint32_t word =
            (((rgb >> 19) & 0x1Fu) << 10) | (((rgb >> 11) & 0x1Fu) << 5) | ((rgb >> 3) & 0x1Fu);
        out[2 * x] = static_cast<std::uint8_t>(word);
        out[2 * x + 1] = static_cast<std::uint8_t>(word >> 8);
      }
      break;
    }
  }
}

}  // namespace velnor
