#include "writers/bmp/WriteBmpFile.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "common/Errors.h"
#include "common/OutputFile.h"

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
    for (std::size_t i = 0; i < 4; ++i)
      bytes_[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
  const std::uint8_t* Data() const { return bytes_.data(); }

 private:
  std::array<std::uint8_t, kFileHeaderSize + kInfoHeaderSize> bytes_{};
};

// The two headers of a BMP file of `bitmap` at its own depth. Throws
// EOutOfResources when the image is too large for the header's 32-bit sizes.
HeaderBytes MakeHeader(const Bitmap& bitmap, std::uint32_t& entries) {
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  const int depth = bitmap.Depth();
  entries = depth <= 8 ? (1u << depth) : 0u;
  const std::size_t stride = DibStride(width, depth);
  const std::uint64_t offBits = kFileHeaderSize + kInfoHeaderSize + 4ull * entries;
  const std::uint64_t imageSize =
      static_cast<std::uint64_t>(stride) * static_cast<std::uint64_t>(height);
  if (imageSize > std::numeric_limits<std::uint32_t>::max() - offBits) throw EOutOfResources();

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
  return header;
}

// Pieces the rows of one file may take: with the two headers, at most four
// system calls for the whole file.
constexpr std::size_t kMostRowPieces = 4 * OutputFile::kMaxPiecesPerCall - 2;

}  // namespace

void WriteBmp(const Bitmap& bitmap, ByteStream& stream) {
  if (bitmap.Width() == 0 || bitmap.Height() == 0) return;

  // Checked before the rows are made, so a file too large for BMP stays empty.
  std::uint32_t entries = 0;
  const HeaderBytes header = MakeHeader(bitmap, entries);
  const DibRows rows = bitmap.ReadDibRows(bitmap.Depth());

  // RgbQuad is blue, green, red, reserved: the table's bytes as the file stores them.
  static_assert(sizeof(RgbQuad) == 4);
  const ByteStream::Piece pieces[] = {
      {header.Data(), kFileHeaderSize},
      {header.Data() + kFileHeaderSize, kInfoHeaderSize},
      {rows.colourTable.data(), 4 * static_cast<std::size_t>(entries)},
      {rows.pixels.data(), rows.pixels.size()},
  };
  stream.WritePieces(pieces, 4);
}

void WriteBmpInPlace(Bitmap& bitmap, ByteStream& stream) {
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  const bool ownRowsFit = bitmap.Format() == PixelFormat::Xrgb32() && width > 0 && height > 0 &&
                          bitmap.Stride() == DibStride(width, 32) &&
                          static_cast<std::size_t>(height) <= kMostRowPieces;
  if (!ownRowsFit) {
    WriteBmp(bitmap, stream);
    return;
  }
  std::uint32_t entries = 0;
  const HeaderBytes header = MakeHeader(bitmap, entries);

  const std::size_t stride = bitmap.Stride();
  std::vector<ByteStream::Piece> pieces;
  try {
    pieces.reserve(2 + static_cast<std::size_t>(height));
  } catch (const std::bad_alloc&) {
    throw EOutOfResources();
  }
  pieces.push_back({header.Data(), kFileHeaderSize});
  pieces.push_back({header.Data() + kFileHeaderSize, kInfoHeaderSize});
  // The fourth byte carries no colour; files always hold 0 there. A word
  // mask made from bytes clears it whatever the machine's byte order.
  constexpr std::uint8_t kKeep[4] = {0xFF, 0xFF, 0xFF, 0x00};
  std::uint32_t keep = 0;
  std::memcpy(&keep, kKeep, 4);
  for (int y = height; y-- > 0;) {
    std::uint8_t* row = bitmap.Row(y);
    // Most servers leave the byte 0 already: then the row is only read,
    // not written back.
    std::uint32_t stray = 0;
    for (std::size_t i = 0; i < stride; i += 4) {
      std::uint32_t pixel = 0;
      std::memcpy(&pixel, row + i, 4);
      stray |= pixel & ~keep;
    }
    if (stray != 0) {
      for (std::size_t i = 0; i < stride; i += 4) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, row + i, 4);
        pixel &= keep;
        std::memcpy(row + i, &pixel, 4);
      }
    }
    pieces.push_back({row, stride});
  }
  stream.WritePieces(pieces.data(), pieces.size());
}

void WriteBmpFile(const Bitmap& bitmap, const std::string& path) {
  OutputFile file(path);
  WriteBmp(bitmap, file);
  file.Commit();
}

void WriteBmpFileInPlace(Bitmap& bitmap, const std::string& path) {
  OutputFile file(path);
  WriteBmpInPlace(bitmap, file);
  file.Commit();
}

}  // namespace velnor
