#pragma once
// The image data chunk: encodes the header's pixel store, row by row, into
// one zlib stream written as a run of IDAT chunks of at most IdatLimit data
// bytes each. Its own payload is never used.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "writers/png/TChunk.h"

namespace velnor {

class DeflateSink;
class TChunkIHDR;

class TChunkIDAT final : public TChunk {
 public:
  static constexpr ChunkTypeCode kType{'I', 'D', 'A', 'T'};

  explicit TChunkIDAT(TPNGObject& owner);
  ~TChunkIDAT() override;

  // Writes the IDAT run for the owning image. Every IDAT chunk but the last
  // carries exactly IdatLimit bytes; none is empty. Throws EPNGDeflateError
  // when zlib fails and EPNGHeaderNotPresent when the header does not
  // describe its pixel store.
  bool WriteChunk(ByteStream& stream) override;

  // Row steps. PrepareRows makes the raw row and the filtered rows (entry 0,
  // the unfiltered row that is also the prior row, zeroed; one more for each
  // type in `filterSet`) for scanlines of `scanlineLength` bytes whose pixels
  // are `pixelStep` bytes apart.
  void PrepareRows(std::uint8_t filterSet, std::size_t scanlineLength, std::size_t pixelStep);
  void ReleaseRows() noexcept;
  std::uint8_t* RawRow() { return rawRow_.data(); }
  const std::uint8_t* FilteredRow(std::uint8_t type) const { return filteredRows_[type].data(); }
  // Filters RawRow with every type in the set and returns the type to write:
  // a lone type at once, otherwise the one whose bytes most often repeat one
  // of the two before (lower type on a tie; None when nothing scores).
  std::uint8_t ChooseRowFilter();

  // Row converters: one stored row into RawRow's layout.
  static void PackRowIndexed(const std::uint8_t* stored, std::uint8_t* raw,
                             std::size_t scanlineLength);
  // Blue, green, red per pixel in; red, green, blue out.
  static void PackRowRGB8(const std::uint8_t* stored, std::uint8_t* raw, std::size_t width);

  // Compression steps.
  void OpenDeflate(ByteStream& stream, int level, std::int32_t limit);
  void FeedDeflate(const std::uint8_t* data, std::size_t size);
  void FinishDeflate();
  void CloseDeflate() noexcept;
  static void WriteIdatChunk(ByteStream& stream, const std::uint8_t* data, std::uint32_t size);

 private:
  void EncodeRows(const TChunkIHDR& header);
  // Writes the full output buffer as one IDAT chunk and frees it again.
  void FlushBuffer();

  std::uint8_t filterSet_ = 0;
  std::size_t scanlineLength_ = 0;
  std::size_t pixelStep_ = 1;
  std::vector<std::uint8_t> rawRow_;
  std::array<std::vector<std::uint8_t>, 5> filteredRows_;
  std::unique_ptr<DeflateSink> sink_;
};

}  // namespace velnor
