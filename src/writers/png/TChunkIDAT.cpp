#include "writers/png/TChunkIDAT.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "writers/png/DeflateSink.h"
#include "writers/png/EPNGDeflateError.h"
#include "writers/png/EPNGHeaderNotPresent.h"
#include "writers/png/TChunkIHDR.h"
#include "writers/png/TPNGObject.h"

namespace velnor {

namespace {

// Scanlines go to zlib in batches of about this many bytes (whole rows, at
// least one): few calls, and the batch stays in the cache while zlib copies
// it. zlib's output does not depend on how its input is split.
constexpr std::size_t kBatchBytes = 32 * 1024;

constexpr std::uint8_t kAllFilters = 0x1F;

bool HasFilter(std::uint8_t filterSet, std::size_t type) { return ((filterSet >> type) & 1) != 0; }

std::uint8_t PaethPredictor(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

std::size_t RepeatScore(const std::uint8_t* row, std::size_t length) {
  std::size_t score = 0;
  for (std::size_t x = 2; x < length; ++x) {
    score += static_cast<std::size_t>(row[x] == row[x - 1] || row[x] == row[x - 2]);
  }
  return score;
}

// Frees the row buffers and ends the zlib stream when WriteChunk leaves,
// also through an exception.
class EncoderCleanup {
 public:
  explicit EncoderCleanup(TChunkIDAT& chunk) : chunk_(chunk) {}
  ~EncoderCleanup() {
    chunk_.CloseDeflate();
    chunk_.ReleaseRows();
  }
  EncoderCleanup(const EncoderCleanup&) = delete;
  EncoderCleanup& operator=(const EncoderCleanup&) = delete;

 private:
  TChunkIDAT& chunk_;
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

  EncoderCleanup cleanup(*this);
  PrepareRows(image.FilterSet, scanlineLength, pixelStep);
  OpenDeflate(stream, image.DeflateLevel, image.IdatLimit);
  EncodeRows(header);
  return true;
}

void TChunkIDAT::PrepareRows(std::uint8_t filterSet, std::size_t scanlineLength,
                             std::size_t pixelStep) {
  filterSet_ = filterSet & kAllFilters;
  scanlineLength_ = scanlineLength;
  pixelStep_ = std::max<std::size_t>(pixelStep, 1);
  rawRow_.assign(scanlineLength, 0);
  filteredRows_[0].assign(scanlineLength, 0);
  for (std::size_t t = 1; t < filteredRows_.size(); ++t) {
    if (HasFilter(filterSet_, t)) {
      filteredRows_[t].assign(scanlineLength, 0);
    } else {
      filteredRows_[t].clear();
    }
  }
}

void TChunkIDAT::ReleaseRows() noexcept {
  rawRow_ = {};
  for (auto& row : filteredRows_) row = {};
}

std::uint8_t TChunkIDAT::ChooseRowFilter() {
  const std::size_t n = scanlineLength_;
  const std::size_t step = std::min(pixelStep_, n);
  const std::uint8_t* raw = rawRow_.data();
  const std::uint8_t* prior = filteredRows_[0].data();

  if (HasFilter(filterSet_, kFilterSub)) {
    std::uint8_t* out = filteredRows_[kFilterSub].data();
    std::memcpy(out, raw, step);
    for (std::size_t x = step; x < n; ++x)
      out[x] = static_cast<std::uint8_t>(raw[x] - raw[x - step]);
  }
  if (HasFilter(filterSet_, kFilterUp)) {
    std::uint8_t* out = filteredRows_[kFilterUp].data();
    for (std::size_t x = 0; x < n; ++x) out[x] = static_cast<std::uint8_t>(raw[x] - prior[x]);
  }
  if (HasFilter(filterSet_, kFilterAverage)) {
    std::uint8_t* out = filteredRows_[kFilterAverage].data();
    for (std::size_t x = 0; x < step; ++x)
      out[x] = static_cast<std::uint8_t>(raw[x] - prior[x] / 2);
    for (std::size_t x = step; x < n; ++x) {
      out[x] = static_cast<std::uint8_t>(raw[x] - (raw[x - step] + prior[x]) / 2);
    }
  }
  if (HasFilter(filterSet_, kFilterPaeth)) {
    std::uint8_t* out = filteredRows_[kFilterPaeth].data();
    // With no left neighbour the predictor is always the byte above.
    for (std::size_t x = 0; x < step; ++x) out[x] = static_cast<std::uint8_t>(raw[x] - prior[x]);
    for (std::size_t x = step; x < n; ++x) {
      out[x] = static_cast<std::uint8_t>(raw[x] -
                                         PaethPredictor(raw[x - step], prior[x], prior[x - step]));
    }
  }
  // The unfiltered row is the None output and the next row's prior row.
  std::memcpy(filteredRows_[0].data(), raw, n);

  if ((filterSet_ & ~std::uint8_t{1u << kFilterNone}) == 0) return kFilterNone;
  std::uint8_t best = kFilterNone;
  std::size_t bestScore = 0;
  for (std::uint8_t t = kFilterNone; t <= kFilterPaeth; ++t) {
    const auto bit = static_cast<std::uint8_t>(1u << t);
    if ((filterSet_ & bit) == 0) continue;
    if (filterSet_ == bit) return t;
    const std::size_t score = RepeatScore(filteredRows_[t].data(), n);
    if (score > bestScore) {
      best = t;
      bestScore = score;
    }
  }
  return best;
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

void TChunkIDAT::EncodeRows(const TChunkIHDR& header) {
  const std::size_t n = scanlineLength_;
  const std::size_t scanline = n + 1;
  const std::size_t rowsPerBatch = std::max<std::size_t>(1, kBatchBytes / scanline);
  std::vector<std::uint8_t> batch(rowsPerBatch * scanline);
  std::size_t used = 0;
  const bool indexed = header.ColourType == TChunkIHDR::kColourTypeIndexed;

  // Top row first: the last stored row back to the first.
  for (std::size_t row = header.Height; row-- > 0;) {
    const std::uint8_t* stored = header.StoredRow(row);
    if (indexed) {
      PackRowIndexed(stored, rawRow_.data(), n);
    } else {
      PackRowRGB8(stored, rawRow_.data(), header.Width);
    }
    const std::uint8_t type = ChooseRowFilter();
    batch[used] = type;
    std::memcpy(batch.data() + used + 1, filteredRows_[type].data(), n);
    used += scanline;
    if (used == batch.size()) {
      FeedDeflate(batch.data(), used);
      used = 0;
    }
  }
  if (used > 0) FeedDeflate(batch.data(), used);
  FinishDeflate();
}

void TChunkIDAT::OpenDeflate(ByteStream& stream, int level, std::int32_t limit) {
  if (limit < 1) throw EPNGDeflateError();
  sink_ = std::make_unique<DeflateSink>(stream, level, static_cast<std::size_t>(limit));
}

void TChunkIDAT::FeedDeflate(const std::uint8_t* data, std::size_t size) {
  z_stream& z = sink_->Stream();
  while (size > 0) {
    const std::size_t piece = std::min<std::size_t>(size, std::numeric_limits<uInt>::max());
    z.next_in = data;
    z.avail_in = static_cast<uInt>(piece);
    while (z.avail_in > 0) {
      if (deflate(&z, Z_NO_FLUSH) != Z_OK) throw EPNGDeflateError();
      if (z.avail_out == 0) FlushBuffer();
    }
    data += piece;
    size -= piece;
  }
}

void TChunkIDAT::FinishDeflate() {
  z_stream& z = sink_->Stream();
  z.next_in = nullptr;
  z.avail_in = 0;
  for (;;) {
    const int result = deflate(&z, Z_FINISH);
    if (result != Z_OK && result != Z_STREAM_END) throw EPNGDeflateError();
    // Only a full buffer is written inside the loop, so every chunk but the
    // last has exactly IdatLimit bytes.
    if (z.avail_out == 0) FlushBuffer();
    if (result == Z_STREAM_END) break;
  }
  if (sink_->Filled() > 0) {
    WriteIdatChunk(sink_->Output(), sink_->Buffer(), static_cast<std::uint32_t>(sink_->Filled()));
    sink_->Rewind();
  }
}

void TChunkIDAT::CloseDeflate() noexcept { sink_.reset(); }

void TChunkIDAT::WriteIdatChunk(ByteStream& stream, const std::uint8_t* data, std::uint32_t size) {
  WriteFramed(stream, kType, data, size);
}

void TChunkIDAT::FlushBuffer() {
  WriteIdatChunk(sink_->Output(), sink_->Buffer(), static_cast<std::uint32_t>(sink_->Limit()));
  sink_->Rewind();
}

}  // namespace velnor
