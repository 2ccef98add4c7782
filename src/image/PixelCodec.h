#pragma once
// Reads and writes single pixels of a Bitmap's own format as 8-bit colours.
// The colour of a pixel travels as a 0x00RRGGBB word: in little-endian memory
// that is exactly blue, green, red, 0, the layout of 32-bit device-independent
// rows.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/Bitmap.h"

namespace velnor {

class PixelCodec {
 public:
  // `table` must hold 2^bits entries for indexed formats.
  PixelCodec(const PixelFormat& format, const std::vector<RgbQuad>& table);

  bool Indexed() const { return format_.bitsPerPixel <= 8; }

  // The raw pixel value at column x: an index, or the bits the masks apply to.
  std::uint32_t RawAt(const std::uint8_t* row, int x) const;
  void PutRaw(std::uint8_t* row, int x, std::uint32_t value) const;

  // The colour of a raw value as 0x00RRGGBB.
  std::uint32_t ColourOf(std::uint32_t raw) const;

  // The raw value that shows `rgb` best: for truecolour formats the channels
  // scaled into their masks (bits outside the masks taken from `keep`), for
  // indexed formats the nearest table entry.
  std::uint32_t RawFor(std::uint32_t rgb, std::uint32_t keep) const;

  // `count` pixels starting at column x as 0x00RRGGBB words.
  void DecodeRow(const std::uint8_t* row, int x, int count, std::uint32_t* out) const;

  // Index of the table entry nearest to `rgb` (squared distance, first wins).
  std::uint32_t NearestIndex(std::uint32_t rgb) const;

  // Widens or narrows a channel value of `from` bits to `to` bits. Widening
  // repeats the value's top bits in the new low bits, so full scale stays full
  // scale (5 bits 31 -> 255, 8 bits 255 -> 1023).
  static std::uint32_t ScaleBits(std::uint32_t value, int from, int to);

 private:
  struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int width = 0;
    std::vector<std::uint8_t> toEight;  // channel value -> 8 bits, widths up to 12
  };
  static Channel MakeChannel(std::uint32_t mask);
  static std::uint32_t ChannelToEight(const Channel& channel, std::uint32_t raw);
  static std::uint32_t EightToChannel(const Channel& channel, std::uint32_t value);

  PixelFormat format_;
  int bytesPerPixel_ = 0;
  Channel red_, green_, blue_;
  std::vector<std::uint32_t> tableRgb_;  // 0x00RRGGBB per table entry
};

}  // namespace velnor
