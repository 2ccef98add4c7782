/*
 * Fills the header from a bitmap and writes it as the 13-byte header chunk. ReadBitmapPixels sets
 * the size and format and calls PreparePixelStore, which zeroes the palette and sizes a zeroed
 * store whose rows are padded to four bytes. It then copies the palette and the rows, bottom row
 * first. WriteChunk takes the interlace byte from the owning image, not from InterlaceMethod.
 */
#include "writers/png/TChunkIHDR.h"

#include <algorithm>
#include <limits>

#include "common/Errors.h"
#include "writers/png/TPNGObject.h"

namespace velnor {

namespace {

// The depths a bitmap can hand over as palette indices.
bool IsIndexedDepth(int depth) { return depth == 1 || depth == 4 || depth == 8; }

}  // namespace

void TChunkIHDR::ReadBitmapPixels(const Bitmap& bitmap) {
  const int depth = bitmap.Depth();
  const bool indexed = IsIndexedDepth(depth);
  // Negative sizes become 0, leaving an empty store and the early return below.
  Width = static_cast<std::uint32_t>(std::max(bitmap.Width(), 0));
  Height = static_cast<std::uint32_t>(std::max(bitmap.Height(), 0));
  // Any other depth is stored as 8-bit truecolour, 24 bits per pixel.
  BitDepth = indexed ? static_cast<std::uint8_t>(depth) : std::uint8_t{8};
  ColourType = indexed ? kColourTypeIndexed : kColourTypeTruecolour;
  CompressionMethod = 0;
  InterlaceMethod = 0;
  PreparePixelStore();
  if (Width == 0 || Height == 0) return;

  if (indexed) {
    const std::vector<RgbQuad> table = bitmap.DibColourTable(depth);
    // At most the palette's size is copied; later entries stay zero from PreparePixelStore.
    std::copy_n(table.begin(), std::min(table.size(), ColourTable.size()), ColourTable.begin());
  }
  // The store keeps the bottom row first; the bitmap counts rows from the top.
  for (std::uint32_t y = 0; y < Height; ++y) {
    bitmap.ReadDibRow(static_cast<int>(y), storedBitsPerPixel_,
                      pixelStore_.data() + static_cast<std::size_t>(Height - 1 - y) * rowStride_);
  }
}

void TChunkIHDR::PreparePixelStore() {
  ColourTable.fill(RgbQuad{});
  pixelStore_.clear();
  pixelStore_.shrink_to_fit();
  storedBitsPerPixel_ = ColourType == kColourTypeIndexed ? BitDepth : 24;
  const std::uint64_t bits = std::uint64_t{Width} * static_cast<std::uint64_t>(storedBitsPerPixel_);
  // Rounds up to whole 32-bit words, in bytes. Example: Width 5 at 24 bits is 120 bits, giving 16
  // bytes.
  const std::uint64_t stride = (bits + 31) / 32 * 4;
  // Division tests stride times Height for overflow before the store size is multiplied.
  if (stride > std::numeric_limits<std::size_t>::max() ||
      (Height != 0 && stride > std::numeric_limits<std::size_t>::max() / Height)) {
    throw EOutOfResources();
  }
  rowStride_ = static_cast<std::size_t>(stride);
  pixelStore_.assign(rowStride_ * Height, 0);
}

bool TChunkIHDR::WriteChunk(ByteStream& stream) {
  ResizePayload(13);
  std::uint8_t* data = Payload().data();
  PutBigEndian(data, Width);
  PutBigEndian(data + 4, Height);
  data[8] = BitDepth;
  data[9] = ColourType;
  // Compression and filter method bytes are always 0, whatever CompressionMethod holds.
  data[10] = 0;
  data[11] = 0;
  // The interlace method follows what the image object will encode.
  data[12] = OwnerImage().InterlaceKind;
  WriteFramed(stream);
  return true;
}

}  // namespace velnor
