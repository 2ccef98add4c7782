#include "writers/png/IdatBands.h"

#include <zlib-ng.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "writers/png/EPNGDeflateError.h"
#include "writers/png/ScanlineFilter.h"
#include "writers/png/TChunk.h"
#include "writers/png/TChunkIDAT.h"
#include "writers/png/TChunkIHDR.h"
#include "writers/png/WorkerPool.h"

namespace velnor {

namespace {

// Scanlines go to deflate in batches of about this many bytes (whole rows,
// at least one): few calls, and the batch stays in the cache while deflate
// copies it. The deflate output does not depend on how its input is split.
constexpr std::size_t kBatchBytes = std::size_t{32} * 1024;
// The deflate window: how far back a match may reach.
constexpr std::size_t kWindowBytes = std::size_t{32} * 1024;
// Free room the band's output buffer has before each deflate call; more than
// the few bytes a flush needs at once.
constexpr std::size_t kOutputStep = std::size_t{64} * 1024;

// One deflate stream, ended whatever happens. The first band's stream has
// the zlib header (and, when it is the only band, the trailer); the others
// are raw deflate data.
class BandStream {
 public:
  BandStream(int level, bool zlibWrapper) {
    if (zng_deflateInit2(&stream_, level, Z_DEFLATED, zlibWrapper ? 15 : -15, 8,
                         Z_DEFAULT_STRATEGY) != Z_OK) {
      throw EPNGDeflateError();
    }
  }
  ~BandStream() { zng_deflateEnd(&stream_); }
  BandStream(const BandStream&) = delete;
  BandStream& operator=(const BandStream&) = delete;

  zng_stream& Stream() { return stream_; }

 private:
  zng_stream stream_{};
};

struct Band {
  std::size_t firstRow = 0;  // rows counted from the top of the picture
  std::size_t endRow = 0;
  std::vector<std::uint8_t> output;
  // Checksum and length of the scanlines this band compressed.
  std::uint32_t adler = 1;
  std::size_t rawBytes = 0;
  std::exception_ptr error;
  bool done = false;
};

// Converts the picture's row `row` (from the top) into the filter's raw row
// and filters it.
std::uint8_t FilterRow(const IdatBands::Rows& rows, ScanlineFilter& filter, std::size_t row) {
  const TChunkIHDR& header = *rows.header;
  // The store holds the bottom row first.
  const std::uint8_t* stored = header.StoredRow(header.Height - 1 - row);
  if (header.ColourType == TChunkIHDR::kColourTypeIndexed) {
    TChunkIDAT::PackRowIndexed(stored, filter.RawRow(), rows.scanlineLength);
  } else {
    TChunkIDAT::PackRowRGB8(stored, filter.RawRow(), header.Width);
  }
  return filter.Choose();
}

class BandCompressor {
 public:
  BandCompressor(const IdatBands::Rows& rows, int level, Band& band, bool last)
      : rows_(rows), band_(band), last_(last), first_(band.firstRow == 0), stream_(level, first_) {
    filter_.Prepare(rows.filterSet, rows.scanlineLength, rows.pixelStep);
  }

  void Run() {
    if (!first_) PrimeWithRowsBefore();
    const std::size_t scanline = rows_.scanlineLength + 1;
    const std::size_t rowsPerBatch = std::max<std::size_t>(1, kBatchBytes / scanline);
    std::vector<std::uint8_t> batch(rowsPerBatch * scanline);
    std::size_t used = 0;
    for (std::size_t row = band_.firstRow; row < band_.endRow; ++row) {
      AppendScanline(batch.data() + used, row);
      used += scanline;
      if (used == batch.size()) {
        Feed(batch.data(), used, Z_NO_FLUSH);
        used = 0;
      }
    }
    if (used > 0) Feed(batch.data(), used, Z_NO_FLUSH);
    Feed(nullptr, 0, last_ ? Z_FINISH : Z_SYNC_FLUSH);
    band_.output.resize(filled_);
    // The zlib header's stream keeps the checksum itself.
    if (first_) band_.adler = stream_.Stream().adler;
  }

 private:
  void AppendScanline(std::uint8_t* out, std::size_t row) {
    const std::uint8_t type = FilterRow(rows_, filter_, row);
    out[0] = type;
    std::memcpy(out + 1, filter_.FilteredRow(type), rows_.scanlineLength);
  }

  // The decoder has every scanline before this band in its window: the last
  // 32 KiB of them become the dictionary, so matches may reach back into
  // the previous band as they would in one stream. Filtering those rows
  // again here is cheaper than keeping the filtered picture.
  void PrimeWithRowsBefore() {
    const std::size_t scanline = rows_.scanlineLength + 1;
    const std::size_t rowsBack = std::min(band_.firstRow, (kWindowBytes + scanline - 1) / scanline);
    const std::size_t start = band_.firstRow - rowsBack;
    // The row above the first one gives its prior row.
    if (start > 0) FilterRow(rows_, filter_, start - 1);
    std::vector<std::uint8_t> before(rowsBack * scanline);
    for (std::size_t i = 0; i < rowsBack; ++i)
      AppendScanline(before.data() + i * scanline, start + i);
    const std::size_t size = std::min(before.size(), kWindowBytes);
    if (zng_deflateSetDictionary(&stream_.Stream(), before.data() + before.size() - size,
                                 static_cast<std::uint32_t>(size)) != Z_OK) {
      throw EPNGDeflateError();
    }
  }

  void Feed(const std::uint8_t* data, std::size_t size, int flush) {
    if (!first_ && size > 0) {
      band_.adler = zng_adler32_z(band_.adler, data, size);
    }
    band_.rawBytes += size;
    zng_stream& z = stream_.Stream();
    do {
      const std::size_t piece =
          std::min<std::size_t>(size, std::numeric_limits<std::uint32_t>::max());
      z.next_in = data;
      z.avail_in = static_cast<std::uint32_t>(piece);
      data += piece;
      size -= piece;
      const int pieceFlush = size > 0 ? Z_NO_FLUSH : flush;
      for (;;) {
        std::vector<std::uint8_t>& out = band_.output;
        if (out.size() - filled_ < kOutputStep) out.resize(filled_ + kOutputStep);
        const std::size_t room =
            std::min<std::size_t>(out.size() - filled_, std::numeric_limits<std::uint32_t>::max());
        z.next_out = out.data() + filled_;
        z.avail_out = static_cast<std::uint32_t>(room);
        const int result = zng_deflate(&z, pieceFlush);
        filled_ += room - z.avail_out;
        if (result == Z_STREAM_END) break;
        if (result != Z_OK) throw EPNGDeflateError();
        // All input taken and, for a flush, all output out (deflate says so by
        // leaving room in the buffer).
        if (z.avail_in == 0 && (pieceFlush == Z_NO_FLUSH || z.avail_out > 0) &&
            pieceFlush != Z_FINISH) {
          break;
        }
      }
    } while (size > 0);
  }

  const IdatBands::Rows& rows_;
  Band& band_;
  const bool last_;
  const bool first_;
  ScanlineFilter filter_;
  BandStream stream_;
  std::size_t filled_ = 0;
};

// The bands of one Encode call, shared with the pool's threads: a thread
// that starts late finds nothing left and lets go of it.
class BandJob {
 public:
  BandJob(const IdatBands::Rows& rows, int level, std::size_t bandRows)
      : rows_(rows), level_(level) {
    // A picture without rows still gives one (empty) stream.
    const std::size_t height = rows.header->Height;
    std::size_t first = 0;
    do {
      Band& band = bands_.emplace_back();
      band.firstRow = first;
      band.endRow = std::min(height, first + bandRows);
      first = band.endRow;
    } while (first < height);
  }

  std::size_t Count() const { return bands_.size(); }

  // Compresses one band nobody has taken yet; false when none is left or
  // the job stopped.
  bool RunOne() {
    std::size_t index = 0;
    {
      std::lock_guard lock(mutex_);
      if (stopped_ || next_ == bands_.size()) return false;
      index = next_++;
      ++running_;
    }
    Band& band = bands_[index];
    try {
      BandCompressor(rows_, level_, band, index + 1 == bands_.size()).Run();
    } catch (...) {
      band.error = std::current_exception();
    }
    {
      std::lock_guard lock(mutex_);
      band.done = true;
      if (band.error) stopped_ = true;
      --running_;
    }
    changed_.notify_all();
    return true;
  }

  void RunAll() {
    while (RunOne()) {
    }
  }

  // The band at `index` once it is done: at once when `wait` is false (null
  // if it is not done yet), otherwise after waiting for it. Throws the error
  // of the first failed band when a failure stopped the job before it.
  Band* Finished(std::size_t index, bool wait) {
    std::unique_lock lock(mutex_);
    Band& band = bands_[index];
    if (wait) {
      changed_.wait(lock, [&] { return band.done || (stopped_ && index >= next_); });
    }
    if (band.done && !band.error) return &band;
    if (!band.done && !stopped_) return nullptr;
    for (const Band& failed : bands_) {
      if (failed.error) std::rethrow_exception(failed.error);
    }
    throw EPNGDeflateError();
  }

  // Lets no thread start another band and waits for those under way: after
  // this the rows are not read any more.
  void Stop() noexcept {
    std::unique_lock lock(mutex_);
    stopped_ = true;
    changed_.wait(lock, [this] { return running_ == 0; });
  }

 private:
  const IdatBands::Rows rows_;
  const int level_;
  std::vector<Band> bands_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t next_ = 0;
  std::size_t running_ = 0;
  bool stopped_ = false;
};

class StopOnLeave {
 public:
  explicit StopOnLeave(BandJob& job) : job_(job) {}
  ~StopOnLeave() { job_.Stop(); }
  StopOnLeave(const StopOnLeave&) = delete;
  StopOnLeave& operator=(const StopOnLeave&) = delete;

 private:
  BandJob& job_;
};

}  // namespace

std::size_t IdatBands::PlanBandRows(std::size_t rows, std::size_t scanlineBytes) {
  if (rows == 0) return 1;
  const std::size_t total = rows * scanlineBytes;
  const std::size_t bands = std::clamp<std::size_t>(total / kMinBandBytes, 1, kMaxBands);
  return (rows + bands - 1) / bands;
}

void IdatBands::Encode(const Rows& rows, int level, std::size_t bandRows, WorkerPool& pool,
                       const Consumer& consume) {
  const std::size_t height = rows.header->Height;
  if (bandRows == 0) bandRows = PlanBandRows(height, rows.scanlineLength + 1);
  auto job = std::make_shared<BandJob>(rows, level, std::max<std::size_t>(bandRows, 1));
  StopOnLeave stop(*job);
  const std::size_t helpers = std::min<std::size_t>(pool.Participants(), job->Count()) - 1;
  for (std::size_t i = 0; i < helpers; ++i) pool.Post([job] { job->RunAll(); });

  // This thread compresses bands too, and between them hands on, in order,
  // those that are finished.
  std::uint32_t adler = 1;
  std::size_t handed = 0;
  while (handed < job->Count()) {
    const bool ranOne = job->RunOne();
    while (handed < job->Count()) {
      Band* band = job->Finished(handed, !ranOne);
      if (band == nullptr) break;
      consume(band->output.data(), band->output.size());
      adler = handed == 0
                  ? band->adler
                  : zng_adler32_combine(adler, band->adler, static_cast<z_off64_t>(band->rawBytes));
      band->output = {};
      ++handed;
    }
  }
  if (job->Count() > 1) {
    std::uint8_t trailer[4];
    PutBigEndian(trailer, adler);
    consume(trailer, sizeof trailer);
  }
}

}  // namespace velnor
