#pragma once
// The header chunk. Besides the header values it keeps the image's pixels
// (the pixel store) that the image data chunk encodes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/LargeBlockAllocator.h"
#include "image/Bitmap.h"
#include "writers/png/TChunk.h"

namespace velnor {

class TChunkIHDR final : public TChunk {
 public:
  static constexpr ChunkTypeCode kType{'I', 'H', 'D', 'R'};
  static constexpr std::uint8_t kColourTypeTruecolour = 2;
  static constexpr std::uint8_t kColourTypeIndexed = 3;

  explicit TChunkIHDR(TPNGObject& owner) : TChunk(owner, kType) {}

  // Header values.
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  std::uint8_t BitDepth = 0;
  std::uint8_t ColourType = 0;
  std::uint8_t CompressionMethod = 0;
  std::uint8_t FilterMethod = 0;
  std::uint8_t InterlaceMethod = 0;

  // The colours of an indexed image's pixel values (blue, green, red, spare).
  std::array<RgbQuad, 256> ColourTable{};

  // Bits per stored pixel: the bit depth for indexed images, 24 (blue, green,
  // red) for truecolour ones.
  int StoredBitsPerPixel() const { return storedBitsPerPixel_; }
  // Bytes per stored row, a multiple of 4.
  std::size_t RowStride() const { return rowStride_; }
  // A screen's worth of bytes, filled at once: in huge pages where offered.
  using Store = std::vector<std::uint8_t, LargeBlockAllocator<std::uint8_t>>;
  // Height rows of RowStride bytes, the bottom row of the image first.
  const Store& PixelStore() const { return pixelStore_; }
  Store& PixelStore() { return pixelStore_; }
  // Stored row `index` (0 is the bottom row of the image).
  const std::uint8_t* StoredRow(std::size_t index) const {
    return pixelStore_.data() + index * rowStride_;
  }

  // Sets the header values from the bitmap and copies its pixels (and, for
  // an indexed image, its colours) into the store.
  void ReadBitmapPixels(const Bitmap& bitmap);
  // Clears the colour table and makes a zeroed store for the current width,
  // height, colour type and bit depth. Throws EOutOfResources when its size
  // does not fit in memory addresses.
  void PreparePixelStore();

  // Rebuilds the 13 data bytes from the header values, then frames them.
  bool WriteChunk(ByteStream& stream) override;

 private:
  int storedBitsPerPixel_ = 0;
  std::size_t rowStride_ = 0;
  Store pixelStore_;
};

}  // namespace velnor
