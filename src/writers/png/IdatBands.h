#pragma once
// The image data's zlib stream, made in bands of rows on several threads.
// Each band is its own deflate stream at the same level, compressed by
// zlib-ng (its native zng_ interface, the same release in both editions, so
// the same pixels give the same bytes on Linux and Windows); every band but
// the first starts with the 32 KiB of scanlines before it as its dictionary
// and every band but the last ends on a byte boundary (a sync flush), so the
// bands' outputs joined in order are one valid zlib stream: the first band
// carries the zlib header, and the trailer's checksum is combined from the
// bands'. A single band is exactly the plain one-stream encoding.
//
// The bands depend on the picture's size only, never on the number of
// threads, so a picture gives the same file on every machine.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace velnor {

class TChunkIHDR;
class WorkerPool;

class IdatBands {
 public:
  static constexpr std::size_t kMaxBands = 8;
  // Below two bands' worth of scanlines a picture is one band: splitting
  // a few milliseconds of work gains less than a band costs.
  static constexpr std::size_t kMinBandBytes = std::size_t{256} << 10;

  // What the bands read: the header's pixel store, converted row by row to
  // scanlines of `scanlineLength` bytes and filtered with `filterSet`.
  struct Rows {
    const TChunkIHDR* header = nullptr;
    std::uint8_t filterSet = 0;
    std::size_t scanlineLength = 0;
    std::size_t pixelStep = 1;
  };
  // Receives the stream's bytes in order, on the calling thread.
  using Consumer = std::function<void(const std::uint8_t* data, std::size_t size)>;

  // Rows per band for `rows` scanlines of `scanlineBytes` bytes each (filter
  // byte included): at most kMaxBands bands of at least kMinBandBytes.
  static std::size_t PlanBandRows(std::size_t rows, std::size_t scanlineBytes);

  // Compresses the rows at zlib `level` in bands of `bandRows` rows (0: as
  // PlanBandRows chooses), using the pool's threads and the calling one, and
  // hands the zlib stream to `consume` in order while later bands are still
  // being compressed. Returns once no thread works on the rows any more.
  // Throws EPNGDeflateError when deflate fails in any band, and passes on
  // whatever `consume` or a band throws.
  static void Encode(const Rows& rows, int level, std::size_t bandRows, WorkerPool& pool,
                     const Consumer& consume);
};

}  // namespace velnor
