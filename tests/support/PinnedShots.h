#pragma once
// The pictures and the pinned SHA-256 of every file a shot writes from them,
// shared by the shot-bytes tests of both systems: the desktop fixture at 32
// bits (a pattern in the unused byte, as some servers leave it, so a file
// that copied it through would differ), and a part of it with an odd width
// (padded rows) at 16 bits (5-6-5) and 8 bits (3-3-2 through a table).
// `Picture` is the decoded fixture: At(x, y) gives 0xRRGGBB.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/Bitmap.h"

namespace velnor::test {

inline constexpr int kDesktopWidth = 1920, kDesktopHeight = 1080;

template <class Picture>
Bitmap DesktopAt32(const Picture& fixture) {
  Bitmap image(kDesktopWidth, kDesktopHeight, PixelFormat::Xrgb32());
  for (int y = 0; y < kDesktopHeight; ++y) {
    std::uint8_t* row = image.Row(y);
    for (int x = 0; x < kDesktopWidth; ++x) {
      const std::uint32_t c = fixture.At(x, y);
      std::uint8_t* p = row + std::ptrdiff_t{4} * x;
      p[0] = static_cast<std::uint8_t>(c);
      p[1] = static_cast<std::uint8_t>(c >> 8);
      p[2] = static_cast<std::uint8_t>(c >> 16);
      p[3] = static_cast<std::uint8_t>(x * 7 + y);
    }
  }
  return image;
}

inline constexpr int kPartLeft = 600, kPartTop = 300, kPartWidth = 637, kPartHeight = 359;

template <class Picture>
Bitmap DesktopPart(const Picture& fixture, int bits) {
  std::vector<RgbQuad> table;
  if (bits == 8) {
    for (std::uint32_t i = 0; i < 256; ++i) {
      table.push_back(RgbQuad{static_cast<std::uint8_t>((i & 3u) * 85u),
                              static_cast<std::uint8_t>(((i >> 2) & 7u) * 255u / 7u),
                              static_cast<std::uint8_t>((i >> 5) * 255u / 7u), 0});
    }
  }
  Bitmap image(kPartWidth, kPartHeight, bits == 8 ? PixelFormat::Indexed(8) : PixelFormat::Rgb565(),
               table);
  for (int y = 0; y < kPartHeight; ++y) {
    std::uint8_t* row = image.Row(y);
    for (int x = 0; x < kPartWidth; ++x) {
      const std::uint32_t c = fixture.At(kPartLeft + x, kPartTop + y);
      const std::uint32_t r = c >> 16, g = (c >> 8) & 0xFFu, b = c & 0xFFu;
      if (bits == 8) {
        row[x] = static_cast<std::uint8_t>((r >> 5) << 5 | (g >> 5) << 2 | b >> 6);
      } else {
        const std::uint32_t word = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
        row[std::ptrdiff_t{2} * x] = static_cast<std::uint8_t>(word);
        row[std::ptrdiff_t{2} * x + 1] = static_cast<std::uint8_t>(word >> 8);
      }
    }
  }
  return image;
}

struct PinnedShot {
  int bits;
  std::int32_t format;  // 0 BMP, 1 JPEG, 2 PNG
  std::int32_t quality;
  const char* sha256;
};
// Hashes of the files as the writers produced them before any speed work,
// except the PNG files at 32 and 16 bits: their image data is compressed
// in bands since (the 8-bit part is small enough to stay one band). The
// 32-bit PNG changed again when zlib-ng replaced zlib as its deflate; the two
// smaller PNG files came out the same from both libraries.
inline constexpr PinnedShot kPinnedShots[] = {
    {32, 0, 100, "273f6f1306b4e4e71ebb7864827dcbacb49464cead7f72608c28cc829603c1f5"},
    {32, 1, 90, "f5e26c294d00b9d329396cb7d4206982765eefa6788013d10aaca01ab81ad1e9"},
    {32, 1, 100, "6e9d73bcb4451390bba6205090e430eef3f4e133c15e6c33c18b3b31dda866f5"},
    {32, 2, 100, "2536b67ed041f1d8f42605864ad38c9bc66bda95005d03b1d7d08c0d4ce026f3"},
    {16, 0, 100, "b438c032d8c6a83b827de115f6bffb4c9e5bb026a75e35800affd1f84c1a759c"},
    {16, 1, 90, "58a47528145b989a1ee04e51c49371c33e8143e03b7f3d9d6b0bc77a740e2725"},
    {16, 2, 100, "4270fc922c5ea77937317667b43d732c982433f534ecd3f126c4dc3bd8d4db9d"},
    {8, 0, 100, "6b02ac92b0339eff778b772c2fbdfb7773099959d5db0bf24d69684820de3169"},
    {8, 1, 90, "32fe16c24cacac143b3c2f328d1c6f0aed2d3023e00d82ce3ca1804617c79e91"},
    {8, 2, 100, "182a84d013617e52da4a85dc486f80404ee94906724bc14be38c31e88058c036"},
};

}  // namespace velnor::test
