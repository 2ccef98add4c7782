/*
 * Wraps a zlib deflate stream whose output goes into a buffer of `limit` bytes; zero or over-uInt
 * limits are rejected.
 */
#include "writers/png/DeflateSink.h"

#include <limits>

#include "writers/png/EPNGDeflateError.h"

namespace velnor {

DeflateSink::DeflateSink(ByteStream& output, int level, std::size_t limit)
    : output_(output), buffer_(limit) {
  if (limit == 0 || limit > std::numeric_limits<uInt>::max()) throw EPNGDeflateError();
  // No allocation hooks: zlib uses its own allocator.
  stream_.zalloc = Z_NULL;
  stream_.zfree = Z_NULL;
  stream_.opaque = Z_NULL;
  Rewind();
  if (deflateInit(&stream_, level) != Z_OK) throw EPNGDeflateError();
}

DeflateSink::~DeflateSink() { deflateEnd(&stream_); }

// The constructor's limit check keeps this cast to uInt exact.
void DeflateSink::Rewind() {
  stream_.next_out = buffer_.data();
  stream_.avail_out = static_cast<uInt>(buffer_.size());
}

}  // namespace velnor
