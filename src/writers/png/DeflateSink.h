#pragma once
// The zlib stream of the image data and its output buffer, owned together so
// that the stream is ended and the buffer freed whatever happens.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velnor {

class ByteStream;

class DeflateSink {
 public:
  // Starts a zlib stream (deflate, 32 KiB window) at `level` whose output
  // goes into a buffer of `limit` bytes. Throws EPNGDeflateError when zlib
  // refuses.
  DeflateSink(ByteStream& output, int level, std::size_t limit);
  ~DeflateSink();
  DeflateSink(const DeflateSink&) = delete;
  DeflateSink& operator=(const DeflateSink&) = delete;

  z_stream& Stream() { return stream_; }
  ByteStream& Output() { return output_; }
  std::uint8_t* Buffer() { return buffer_.data(); }
  std::size_t Limit() const { return buffer_.size(); }
  // Bytes of the buffer that hold compressed data.
  std::size_t Filled() const { return buffer_.size() - stream_.avail_out; }
  // Makes the whole buffer free again.
  void Rewind();

 private:
  ByteStream& output_;
  std::vector<std::uint8_t> buffer_;
  z_stream stream_{};
};

}  // namespace velnor
