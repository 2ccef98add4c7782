#include "writers/png/TChunkIDAT.h"

#include <algorithm>
#include <cstring>

#include "writers/png/EPNGDeflateError.h"
#include "writers/png/EPNGHeaderNotPresent.h"
#include "writers/png/IdatBands.h"
#include "writers/png/TChunkIHDR.h"
#include "writers/png/TPNGObject.h"
#include "writers/png/WorkerPool.h"

namespace velnor {

namespace {

// Frees the waiting compressed bytes when WriteChunk leaves, also through an
// exception.
class PendingCleanup {
 public:
  explicit PendingCleanup(std::vector<std::uint8_t>& pending) : pending_(pending) {}
  ~PendingCleanup() { pending_ = {}; }
  PendingCleanup(const PendingCleanup&) = delete;
  PendingCleanup& operator=(const PendingCleanup&) = delete;

 private:
  std::vector<std::uint8_t>& pending_;
};

}  // namespace

TChunkIDAT::TChunkIDAT(TPNGObject& owner) : TChunk(owner, kType) {}

TChunkIDAT::~TChunkIDAT() = default;

bool TChunkIDAT::WriteChunk(ByteStream& stream) {
  const TPNGObject& image = OwnerImage();
  const TChunkIHDR& header = image.HeaderChunk();
  const std::size_t width = header.Width;

  // Rows are written in plain order only; a header announcing interlaced
  // rows over them would make the file unreadable.
  if (image.InterlaceKind != 0) throw EPNGHeaderNotPresent();

  std::size_t scanlineLength = 0;
  std::size_t pixelStep = 1;
  if (header.ColourType == TChunkIHDR::kColourTypeIndexed &&
      (header.BitDepth == 1 || header.BitDepth == 4 || header.BitDepth == 8)) {
    scanlineLength = (width * header.BitDepth + 7) / 8;
  } else if (header.ColourType == TChunkIHDR::kColourTypeTruecolour && header.BitDepth == 8) {
    scanlineLength = width * 3;
    pixelStep = 3;
  } else {
    throw EPNGHeaderNotPresent();
  }
  // The converters read RowStride bytes of each stored row.
  if (header.StoredBitsPerPixel() != (pixelStep == 3 ? 24 : header.BitDepth) ||
      scanlineLength > header.RowStride() ||
      header.PixelStore().size() != header.RowStride() * header.Height) {
    throw EPNGHeaderNotPresent();
  }
  if (image.IdatLimit < 1) throw EPNGDeflateError();
  const auto limit = static_cast<std::size_t>(image.IdatLimit);

  PendingCleanup cleanup(pending_);
  const IdatBands::Rows rows{&header, image.FilterSet, scanlineLength, pixelStep};
  IdatBands::Encode(rows, image.DeflateLevel, BandRows, Pool ? *Pool : WorkerPool::Shared(),
                    [&](const std::uint8_t* data, std::size_t size) {
                      PutCompressed(stream, limit, data, size);
                    });
  // Only full chunks leave while the stream is made, so every chunk but the
  // last has exactly IdatLimit bytes.
  if (!pending_.empty()) {
    WriteIdatChunk(stream, pending_.data(), static_cast<std::uint32_t>(pending_.size()));
  }
  return true;
}

void TChunkIDAT::PutCompressed(ByteStream& stream, std::size_t limit, const std::uint8_t* data,
                               std::size_t size) {
  while (size > 0) {
    // A full chunk leaves once more data follows it; the last one waits for
    // the end.
    if (pending_.size() == limit) {
      WriteIdatChunk(stream, pending_.data(), static_cast<std::uint32_t>(limit));
      pending_.clear();
    }
    if (pending_.empty() && size > limit) {
      // A whole chunk straight from the band's output.
      WriteIdatChunk(stream, data, static_cast<std::uint32_t>(limit));
      data += limit;
      size -= limit;
      continue;
    }
    const std::size_t piece = std::min(size, limit - pending_.size());
    if (pending_.capacity() < limit) pending_.reserve(limit);
    pending_.insert(pending_.end(), data, data + piece);
    data += piece;
    size -= piece;
  }
}

void TChunkIDAT::PackRowIndexed(const std::uint8_t* stored, std::uint8_t* raw,
                                std::size_t scanlineLength) {
  // The store already packs indices as the file does.
  std::memcpy(raw, stored, scanlineLength);
}

void TChunkIDAT::PackRowRGB8(const std::uint8_t* stored, std::uint8_t* raw, std::size_t width) {
  for (std::size_t i = 0; i < width * 3; i += 3) {
    const std::uint8_t blue = stored[i];
    const std::uint8_t green = stored[i + 1];
    const std::uint8_t red = stored[i + 2];
    raw[i] = red;
    raw[i + 1] = green;
    raw[i + 2] = blue;
  }
}

void TChunkIDAT::WriteIdatChunk(ByteStream& stream, const std::uint8_t* data, std::uint32_t size) {
  WriteFramed(stream, kType, data, size);
}

}  // namespace velnor
