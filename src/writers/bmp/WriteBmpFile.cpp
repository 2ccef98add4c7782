#include "writers/bmp/WriteBmpFile.h"

#include <array>
#include <cstdint>
#include <limits>

#include "common/ByteStream.h"
#include "common/Errors.h"

namespace velnor {

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;

class HeaderBytes {
 public:
  void U16(std::size_t offset, std::uint32_t value) {
    bytes_[offset] = static_cast<std::uint8_t>(value);
    bytes_[offset + 1] = static_cast<std::uint8_t>(value >> 8);
  }
  void U32(std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
  const std::uint8_t* Data() const { return bytes_.data(); }

 private:
  std::array<std::uint8_t, kFileHeaderSize + kInfoHeaderSize> bytes_{};
};

}  // namespace

void WriteBmpFile(const Bitmap& bitmap, const std::string& path) {
  OutputFile file(path);
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  if (width == 0 || height == 0) return;

  const int depth = bitmap.Depth();
  const std::uint32_t entries = depth <= 8 ? (1u << depth) : 0u;
  const std::size_t stride = DibStride(width, depth);
  // The header holds 32-bit sizes: a larger image cannot be written as BMP.
  // Checked before the rows are made, so such a file stays empty.
  const std::uint64_t offBits = kFileHeaderSize + kInfoHeaderSize + 4ull * entries;
  const std::uint64_t imageSize = static_cast<std::uint64_t>(stride) * static_cast<std::uint64_t>(height);
  if (imageSize > std::numeric_limits<std::uint32_t>::max() - offBits) throw EOutOfResources();

  const DibRows rows = bitmap.ReadDibRows(depth);

  HeaderBytes header;
  header.U16(0, 'B' | ('M' << 8));
  header.U32(2, static_cast<std::uint32_t>(offBits + imageSize));
  header.U32(10, static_cast<std::uint32_t>(offBits));
  header.U32(14, kInfoHeaderSize);
  header.U32(18, static_cast<std::uint32_t>(width));
  header.U32(22, static_cast<std::uint32_t>(height));  // positive: rows bottom first
  header.U16(26, 1);
  header.U16(28, static_cast<std::uint32_t>(depth));
  header.U32(30, 0);  // uncompressed at every depth, no colour masks
  header.U32(34, static_cast<std::uint32_t>(imageSize));
  header.U32(46, entries);

  // RgbQuad is blue, green, red, reserved: the table's bytes as the file stores them.
  static_assert(sizeof(RgbQuad) == 4);
  const OutputFile::Piece pieces[] = {
      {header.Data(), kFileHeaderSize},
      {header.Data() + kFileHeaderSize, kInfoHeaderSize},
      {rows.colourTable.data(), 4 * static_cast<std::size_t>(entries)},
      {rows.pixels.data(), rows.pixels.size()},
  };
  file.WritePieces(pieces, 4);
}

}  // namespace velnor
