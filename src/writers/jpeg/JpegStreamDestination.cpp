/*
 * Connects the JPEG library's output to a MemoryStream: InitDestination takes a buffer from the
 * library's per-image pool, EmptyOutputBuffer appends each full buffer, and TermDestination
 * appends the partly filled tail. A stream exception is caught in Append and stored. FailWrite
 * then raises a library error whose jump lands at the caller's setjmp. RethrowStreamFailure lets
 * the caller rethrow the stored exception instead of reporting only a library code.
 */
#include "writers/jpeg/JpegStreamDestination.h"

#include <jerror.h>

#include <type_traits>

namespace velnor {

JpegStreamDestination::JpegStreamDestination(MemoryStream& target) : target_(&target) {
  manager_.init_destination = &InitDestination;
  manager_.empty_output_buffer = &EmptyOutputBuffer;
  manager_.term_destination = &TermDestination;
}

void JpegStreamDestination::Attach(jpeg_compress_struct* info) { info->dest = &manager_; }

void JpegStreamDestination::RethrowStreamFailure() const {
  if (streamFailure_) std::rethrow_exception(streamFailure_);
}

JpegStreamDestination& JpegStreamDestination::Of(j_compress_ptr info) {
  static_assert(std::is_standard_layout_v<JpegStreamDestination>);
  return *reinterpret_cast<JpegStreamDestination*>(info->dest);
}

void JpegStreamDestination::InitDestination(j_compress_ptr info) {
  JpegStreamDestination& self = Of(info);
  // The pool is freed with the compression object, also after an error.
  self.buffer_ = static_cast<JOCTET*>(
      (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE, kBufferSize));
  self.manager_.next_output_byte = self.buffer_;
  self.manager_.free_in_buffer = kBufferSize;
}

boolean JpegStreamDestination::EmptyOutputBuffer(j_compress_ptr info) {
  JpegStreamDestination& self = Of(info);
  // The library calls this with the whole buffer full, whatever
  // free_in_buffer says.
  if (!self.Append(kBufferSize)) FailWrite(info);
  self.manager_.next_output_byte = self.buffer_;
  self.manager_.free_in_buffer = kBufferSize;
  return TRUE;
}

void JpegStreamDestination::TermDestination(j_compress_ptr info) {
  JpegStreamDestination& self = Of(info);
  // Bytes written since the last flush: with 1,000 bytes still free, 4,096 − 1,000 = 3,096 are
  // appended.
  std::size_t filled = kBufferSize - self.manager_.free_in_buffer;
  if (filled > 0 && !self.Append(filled)) FailWrite(info);
}

bool JpegStreamDestination::Append(std::size_t size) noexcept {
  try {
    target_->Write(buffer_, size);
    return true;
  } catch (...) {
    // Kept so that RethrowStreamFailure can report it once the library's jump has unwound the C
    // frames.
    streamFailure_ = std::current_exception();
    return false;
  }
}

void JpegStreamDestination::FailWrite(j_compress_ptr info) {
  // The library's own write-failure code, so MessageCode has a meaningful value when the error
  // surfaces.
  info->err->msg_code = JERR_FILE_WRITE;
  (*info->err->error_exit)(reinterpret_cast<j_common_ptr>(info));
  // error_exit does not come back; should a handler ever return, stop anyway.
  std::terminate();
}

}  // namespace velnor
