/*
 * Helpers shared by the JPEG writer tests. PutRgb, FillRgb, QuadrantBitmap and FillNoise put
 * colours or random bytes into a Bitmap's rows, and RawPixels reads the used row bytes back.
 * ReadJpegSegments splits a file into its marker segments. DecodeWithDjpeg runs the djpeg tool and
 * loads its PPM output into an RgbImage, whose pixels ChannelDistance compares. Colours travel as
 * 0xRRGGBB numbers throughout.
 */
#include "writers/jpeg/JpegTestSupport.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "support/ImageOracle.h"

namespace velnor::test {
namespace {

// Cuts or widens an 8-bit channel to the mask's bit count, moves it to the mask's lowest bit and
// masks it: green 200 in a 6-bit mask becomes 200 >> 2 = 50.
std::uint32_t ScaleToMask(std::uint32_t channel, std::uint32_t mask) {
  int shift = std::countr_zero(mask);
  int bits = std::popcount(mask);
  std::uint32_t value = bits >= 8 ? channel << (bits - 8) : channel >> (8 - bits);
  return (value << shift) & mask;
}

// Bytes that a row's pixels use, without padding: 7 pixels at 1 bit need 1 byte, and 33 pixels at
// 24 bits need 99.
std::size_t BytesPerRow(const Bitmap& bitmap) {
  return (static_cast<std::size_t>(bitmap.Width()) * static_cast<std::size_t>(bitmap.Depth()) + 7) /
         8;
}

}  // namespace

void PutRgb(Bitmap& bitmap, int x, int y, std::uint32_t rgb) {
  const PixelFormat& format = bitmap.Format();
  std::uint32_t value = ScaleToMask((rgb >> 16) & 0xFF, format.redMask) |
                        ScaleToMask((rgb >> 8) & 0xFF, format.greenMask) |
                        ScaleToMask(rgb & 0xFF, format.blueMask);
  auto bytes = static_cast<std::size_t>(format.bitsPerPixel / 8);
  std::uint8_t* pixel = bitmap.Row(y) + static_cast<std::size_t>(x) * bytes;
  for (std::size_t i = 0; i < bytes; ++i) {
    std::size_t shift = 8 * (format.bigEndian ? bytes - 1 - i : i);
    pixel[i] = static_cast<std::uint8_t>(value >> shift);
  }
}

void FillRgb(Bitmap& bitmap, std::uint32_t rgb) {
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) PutRgb(bitmap, x, y, rgb);
}

// The same seed gives the same bytes; padding past BytesPerRow keeps whatever it held.
void FillNoise(Bitmap& bitmap, unsigned seed) {
  std::mt19937 random(seed);
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::uint8_t* row = bitmap.Row(y);
    for (std::size_t i = 0; i < BytesPerRow(bitmap); ++i)
      row[i] = static_cast<std::uint8_t>(random());
  }
}

// Top-left is red, top-right green, bottom-left blue and bottom-right yellow; with width 5 the
// split falls at x = 2, so the middle column counts as right.
std::uint32_t QuadrantColour(int x, int y, int width, int height) {
  bool right = x >= width / 2;
  bool bottom = y >= height / 2;
  if (!bottom) return right ? 0x00FF00u : 0xFF0000u;
  return right ? 0xFFFF00u : 0x0000FFu;
}

Bitmap QuadrantBitmap(int width, int height, const PixelFormat& format) {
  Bitmap bitmap(width, height, format);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) PutRgb(bitmap, x, y, QuadrantColour(x, y, width, height));
  return bitmap;
}

// Joins the used bytes of each row, top row first, so comparisons ignore padding.
std::vector<std::uint8_t> RawPixels(const Bitmap& bitmap) {
  std::vector<std::uint8_t> all;
  for (int y = 0; y < bitmap.Height(); ++y)
    all.insert(all.end(), bitmap.Row(y), bitmap.Row(y) + BytesPerRow(bitmap));
  return all;
}

std::optional<std::vector<JpegSegment>> ReadJpegSegments(const std::vector<std::uint8_t>& file) {
  std::vector<JpegSegment> segments;
  std::size_t at = 0;
  // SOI, EOI and the eight restart markers stand alone, with no length field.
  auto standalone = [](std::uint8_t m) {
    return m == 0xD8 || m == 0xD9 || (m >= 0xD0 && m <= 0xD7);
  };
  while (at + 1 < file.size()) {
    if (file[at] != 0xFF) return std::nullopt;
    JpegSegment segment;
    segment.marker = file[at + 1];
    at += 2;
    if (!standalone(segment.marker)) {
      if (at + 2 > file.size()) return std::nullopt;
      // The big-endian length counts its own two bytes, so a length of 2 gives an empty payload.
      std::size_t length = std::size_t{file[at]} << 8 | file[at + 1];
      if (length < 2 || at + length > file.size()) return std::nullopt;
      segment.payload.assign(file.begin() + static_cast<std::ptrdiff_t>(at + 2),
                             file.begin() + static_cast<std::ptrdiff_t>(at + length));
      at += length;
    }
    bool entropyFollows =
        segment.marker == 0xDA || (segment.marker >= 0xD0 && segment.marker <= 0xD7);
    segments.push_back(std::move(segment));
    // EOI must be the very last byte; trailing bytes, or a file that ends before EOI, give
    // nullopt.
    if (segments.back().marker == 0xD9)
      return at == file.size() ? std::optional(segments) : std::nullopt;
    // After SOS or a restart marker the coded data is skipped; a restart marker found in it
    // becomes its own segment on the next pass.
    if (entropyFollows) {
      // Coded data runs to the next 0xFF that is not a stuffed 0xFF00.
      while (at + 1 < file.size() && !(file[at] == 0xFF && file[at + 1] != 0x00)) ++at;
    }
  }
  return std::nullopt;
}

std::uint32_t RgbImage::At(int x, int y) const {
  // Pixels are packed three bytes each, row by row, with no padding.
  std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)) *
                  3;
  return (std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
}

std::optional<RgbImage> DecodeWithDjpeg(const std::string& path) {
  TempDir dir;
  std::string ppm = dir.File("decoded.ppm");
  std::string messages;
  // djpeg exits 2 on warnings (a truncated file, for instance): not good enough.
  if (RunCommand("djpeg -pnm -outfile " + ShellQuote(ppm) + " " + ShellQuote(path), &messages) !=
          0 ||
      !messages.empty()) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes = ReadFileBytes(ppm);
  std::string text(bytes.begin(), bytes.end());
  std::istringstream header(text);
  std::string magic;
  int maxValue = 0;
  RgbImage image;
  header >> magic >> image.width >> image.height >> maxValue;
  if (magic != "P6" || maxValue != 255) return std::nullopt;
  auto start = static_cast<std::size_t>(header.tellg()) + 1;  // one whitespace byte ends the header
  image.rgb.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
  // The pixel data must be exactly width * height * 3 bytes; shorter or longer data is refused.
  if (image.rgb.size() !=
      static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3)
    return std::nullopt;
  return image;
}

// Largest difference in any one channel: 0x102030 against 0x0F2535 differ by 1, 5 and 5, giving 5.
int ChannelDistance(std::uint32_t a, std::uint32_t b) {
  int worst = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    int ca = static_cast<int>((a >> shift) & 0xFF);
    int cb = static_cast<int>((b >> shift) & 0xFF);
    worst = std::max(worst, std::abs(ca - cb));
  }
  return worst;
}

// Writes the bytes raw, replacing any file already at path.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace velnor::test
