#pragma once
// The library's output goes through a 4,096-byte buffer, taken from the
// library's per-image pool, into a growing memory stream that ends up holding
// the complete JPEG file.

#include <cstddef>
#include <cstdio>
#include <exception>

#include <jpeglib.h>

#include "common/ByteStream.h"

namespace velnor {

class JpegStreamDestination {
 public:
  static constexpr std::size_t kBufferSize = 4096;

  explicit JpegStreamDestination(MemoryStream& target);
  JpegStreamDestination(const JpegStreamDestination&) = delete;
  JpegStreamDestination& operator=(const JpegStreamDestination&) = delete;

  // Makes this the destination of `info`; the destination must outlive the
  // encoding.
  void Attach(jpeg_compress_struct* info);

  // After a library error: rethrows the stream's own error when the stream
  // could not take the bytes (so the caller reports the real cause, for
  // instance that memory ran out), and returns otherwise.
  void RethrowStreamFailure() const;

 private:
  static void InitDestination(j_compress_ptr info);
  static boolean EmptyOutputBuffer(j_compress_ptr info);
  static void TermDestination(j_compress_ptr info);

  static JpegStreamDestination& Of(j_compress_ptr info);
  // Appends to the target; false (the error kept) when the stream refuses.
  // Catches here so that no exception ever crosses the library's frames.
  bool Append(std::size_t size) noexcept;
  [[noreturn]] static void FailWrite(j_compress_ptr info);

  // First member: the library's pointer to it is a pointer to the whole.
  jpeg_destination_mgr manager_{};
  MemoryStream* target_;
  JOCTET* buffer_ = nullptr;
  std::exception_ptr streamFailure_;
};

}  // namespace velnor
