#pragma once
// How a compositor's shared-memory buffer formats (wl_shm.format: DRM four
// character codes, every one a little-endian word) map onto a Bitmap. Kept
// free of Wayland headers so it can be checked without a compositor.

#include <cstdint>
#include <optional>
#include <vector>

#include "image/Bitmap.h"

namespace velnor {

struct ShmBitmapFormat {
  PixelFormat format;
  // For the 8-bit packed formats (RGB332, BGR233): every pixel value mapped
  // through the channel masks, as for an 8-bit TrueColor X display.
  std::vector<RgbQuad> colourTable;
};

// The Bitmap format of buffer format `shmFormat`; nullopt for formats a
// Bitmap cannot hold as they are (64-bit floating or 16-bit channels, YUV).
// Alpha channels are ignored: a screen is opaque.
std::optional<ShmBitmapFormat> BitmapFormatOfShm(std::uint32_t shmFormat);

// The wl_shm code of a four character code.
constexpr std::uint32_t ShmFourcc(char a, char b, char c, char d) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(d)) << 24);
}

// wl_shm's two formats that do not use their four character code.
constexpr std::uint32_t kShmArgb8888 = 0;
constexpr std::uint32_t kShmXrgb8888 = 1;

}  // namespace velnor
