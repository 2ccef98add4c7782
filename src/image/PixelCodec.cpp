/*
 * Converts between a pixel format's raw values and 0x00RRGGBB colours. For indexed formats the
 * constructor packs the colour table. For truecolour it derives a shift, width and 8-bit lookup
 * from each mask. ColourOf and RawFor use whichever was prepared. RawAt and PutRaw move raw values
 * in and out of a row, bit-packed up to 8 bits and byte by byte above.
 */
#include "image/PixelCodec.h"

#include <bit>
#include <limits>

namespace velnor {

namespace {

std::uint32_t PackRgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (r << 16) | (g << 8) | b;
}

}  // namespace

PixelCodec::PixelCodec(const PixelFormat& format, const std::vector<RgbQuad>& table)
    : format_(format), bytesPerPixel_(format.bitsPerPixel / 8) {
  if (Indexed()) {
    tableRgb_.reserve(table.size());
    for (const RgbQuad& entry : table)
      tableRgb_.push_back(PackRgb(entry.red, entry.green, entry.blue));
  } else {
    red_ = MakeChannel(format.redMask);
    green_ = MakeChannel(format.greenMask);
    blue_ = MakeChannel(format.blueMask);
  }
}

PixelCodec::Channel PixelCodec::MakeChannel(std::uint32_t mask) {
  Channel channel;
  channel.mask = mask;
  // A zero mask leaves width 0, so ChannelToEight scales to 0 and EightToChannel writes nothing.
  if (mask == 0) return channel;
  // Example: mask 0x7C00 gives shift 10 and width 5, so a 32-entry table.
  channel.shift = std::countr_zero(mask);
  channel.width = std::popcount(mask);
  // Wider channels would need 2^width entries, so they are scaled per pixel in ChannelToEight
  // instead.
  if (channel.width <= 12) {
    const std::uint32_t values = 1u << channel.width;
    channel.toEight.resize(values);
    for (std::uint32_t v = 0; v < values; ++v) {
      channel.toEight[v] = static_cast<std::uint8_t>(ScaleBits(v, channel.width, 8));
    }
  }
  return channel;
}

std::uint32_t PixelCodec::ScaleBits(std::uint32_t value, int from, int to) {
  if (from <= 0 || to <= 0) return 0;
  // Narrowing keeps the top bits: 8-bit 200 becomes 5-bit 25.
  if (to <= from) return value >> (from - to);
  std::uint32_t result = value << (to - from);
  // Each pass copies the bits already filled down below them, doubling the run. Example, 3-bit 5
  // (101) to 8 bits: 160, then 180, then 182, binary 10110110.
  for (int have = from; have < to; have *= 2) result |= result >> have;
  return result;
}

std::uint32_t PixelCodec::ChannelToEight(const Channel& channel, std::uint32_t raw) {
  const std::uint32_t value = (raw & channel.mask) >> channel.shift;
  // The masked value is below 2^width, so it indexes the table directly.
  if (!channel.toEight.empty()) return channel.toEight[value];
  return ScaleBits(value, channel.width, 8);
}

std::uint32_t PixelCodec::EightToChannel(const Channel& channel, std::uint32_t value) {
  if (channel.mask == 0) return 0;
  return (ScaleBits(value, 8, channel.width) << channel.shift) & channel.mask;
}

std::uint32_t PixelCodec::RawAt(const std::uint8_t* row, int x) const {
  const auto ux = static_cast<std::size_t>(x);
  switch (format_.bitsPerPixel) {
    case 1:
      // Within a byte, pixels run from the top bit down. At 4 bits the even column is the high
      // nibble.
      return (row[ux >> 3] >> (7 - (ux & 7))) & 1u;
    case 4:
      return (ux & 1) ? (row[ux >> 1] & 0x0Fu) : (row[ux >> 1] >> 4);
    case 8:
      return row[ux];
    default:
      break;
  }
  const std::uint8_t* p = row + ux * static_cast<std::size_t>(bytesPerPixel_);
  std::uint32_t value = 0;
  // Example: bytes 0x08, 0x7E read 0x7E08 little-endian and 0x087E big-endian.
  if (format_.bigEndian) {
    for (int i = 0; i < bytesPerPixel_; ++i) value = (value << 8) | p[i];
  } else {
    for (int i = bytesPerPixel_ - 1; i >= 0; --i) value = (value << 8) | p[i];
  }
  return value;
}

void PixelCodec::PutRaw(std::uint8_t* row, int x, std::uint32_t value) const {
  const auto ux = static_cast<std::size_t>(x);
  switch (format_.bitsPerPixel) {
    case 1: {
      const auto bit = static_cast<std::uint8_t>(0x80u >> (ux & 7));
      // The other pixels sharing this byte keep their bits.
      row[ux >> 3] =
          static_cast<std::uint8_t>((value & 1u) ? (row[ux >> 3] | bit) : (row[ux >> 3] & ~bit));
      return;
    }
    case 4: {
      std::uint8_t& byte = row[ux >> 1];
      byte = (ux & 1) ? static_cast<std::uint8_t>((byte & 0xF0u) | (value & 0x0Fu))
                      : static_cast<std::uint8_t>((byte & 0x0Fu) | ((value & 0x0Fu) << 4));
      return;
    }
    case 8:
      row[ux] = static_cast<std::uint8_t>(value);
      return;
    default:
      break;
  }
  std::uint8_t* p = row + ux * static_cast<std::size_t>(bytesPerPixel_);
  for (int i = 0; i < bytesPerPixel_; ++i) {
    const int shift = format_.bigEndian ? 8 * (bytesPerPixel_ - 1 - i) : 8 * i;
    p[i] = static_cast<std::uint8_t>(value >> shift);
  }
}

std::uint32_t PixelCodec::ColourOf(std::uint32_t raw) const {
  // An index past the table's end gives black.
  if (Indexed()) return raw < tableRgb_.size() ? tableRgb_[raw] : 0;
  return PackRgb(ChannelToEight(red_, raw), ChannelToEight(green_, raw),
                 ChannelToEight(blue_, raw));
}

std::uint32_t PixelCodec::RawFor(std::uint32_t rgb, std::uint32_t keep) const {
  if (Indexed()) return NearestIndex(rgb);
  // Bits outside every channel, such as the unused byte of 32-bit XRGB, come from `keep`, so
  // rewriting a pixel preserves them.
  const std::uint32_t colourBits = red_.mask | green_.mask | blue_.mask;
  return (keep & ~colourBits) | EightToChannel(red_, (rgb >> 16) & 0xFFu) |
         EightToChannel(green_, (rgb >> 8) & 0xFFu) | EightToChannel(blue_, rgb & 0xFFu);
}

void PixelCodec::DecodeRow(const std::uint8_t* row, int x, int count, std::uint32_t* out) const {
  for (int i = 0; i < count; ++i) out[i] = ColourOf(RawAt(row, x + i));
}

std::uint32_t PixelCodec::NearestIndex(std::uint32_t rgb) const {
  const auto r = static_cast<int>((rgb >> 16) & 0xFFu);
  const auto g = static_cast<int>((rgb >> 8) & 0xFFu);
  const auto b = static_cast<int>(rgb & 0xFFu);
  std::uint32_t best = 0;
  // Strict less-than keeps the first of equal distances, and an exact match ends the search. An
  // empty table gives index 0. The largest distance, 3 × 255², fits an int.
  int bestDistance = std::numeric_limits<int>::max();
  for (std::size_t i = 0; i < tableRgb_.size(); ++i) {
    const int dr = static_cast<int>((tableRgb_[i] >> 16) & 0xFFu) - r;
    const int dg = static_cast<int>((tableRgb_[i] >> 8) & 0xFFu) - g;
    const int db = static_cast<int>(tableRgb_[i] & 0xFFu) - b;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<std::uint32_t>(i);
      if (distance == 0) break;
    }
  }
  return best;
}

}  // namespace velnor
