#pragma once
// The image data chunk: encodes the header's pixel store, row by row, into
// one zlib stream written as a run of IDAT chunks of at most IdatLimit data
// bytes each. The stream is compressed in bands on the process's worker
// threads (see IdatBands). Its own payload is never used.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "writers/png/ScanlineFilter.h"
#include "writers/png/TChunk.h"

namespace velnor {

class TChunkIHDR;
class WorkerPool;

class TChunkIDAT final : public TChunk {
 public:
  static constexpr ChunkTypeCode kType{'I', 'D', 'A', 'T'};

  explicit TChunkIDAT(TPNGObject& owner);
  ~TChunkIDAT() override;

  // Rows per compressed band; 0 (the default) chooses from the picture's
  // size. Any value gives a valid stream of the same pixels; one band for
  // the whole picture is the plain single stream.
  std::size_t BandRows = 0;
  // The threads to compress with; none: the process's shared pool.
  WorkerPool* Pool = nullptr;

  // Writes the IDAT run for the owning image. Every IDAT chunk but the last
  // carries exactly IdatLimit bytes; none is empty. Throws EPNGDeflateError
  // when deflate fails and EPNGHeaderNotPresent when the header does not
  // describe its pixel store.
  bool WriteChunk(ByteStream& stream) override;

  // Row steps, one row at a time on this thread (the encoder's bands have
  // filters of their own). PrepareRows makes the raw row and the filtered
  // rows (entry 0, the unfiltered row that is also the prior row, zeroed;
  // one more for each type in `filterSet`) for scanlines of
  // `scanlineLength` bytes whose pixels are `pixelStep` bytes apart.
  void PrepareRows(std::uint8_t filterSet, std::size_t scanlineLength, std::size_t pixelStep) {
    rows_.Prepare(filterSet, scanlineLength, pixelStep);
  }
  void ReleaseRows() noexcept { rows_.Release(); }
  std::uint8_t* RawRow() { return rows_.RawRow(); }
  const std::uint8_t* FilteredRow(std::uint8_t type) const { return rows_.FilteredRow(type); }
  // Filters RawRow with every type in the set and returns the type to write:
  // a lone type at once, otherwise the one whose bytes most often repeat one
  // of the two before (lower type on a tie; None when nothing scores).
  std::uint8_t ChooseRowFilter() { return rows_.Choose(); }

  // Row converters: one stored row into RawRow's layout.
  static void PackRowIndexed(const std::uint8_t* stored, std::uint8_t* raw,
                             std::size_t scanlineLength);
  // Blue, green, red per pixel in; red, green, blue out.
  static void PackRowRGB8(const std::uint8_t* stored, std::uint8_t* raw, std::size_t width);

  static void WriteIdatChunk(ByteStream& stream, const std::uint8_t* data, std::uint32_t size);

 private:
  // Cuts the compressed stream into IDAT chunks of exactly `limit` bytes;
  // the rest waits in `pending_` for more data or for the end.
  void PutCompressed(ByteStream& stream, std::size_t limit, const std::uint8_t* data,
                     std::size_t size);

  ScanlineFilter rows_;
  std::vector<std::uint8_t> pending_;
};

}  // namespace velnor
