#pragma once
// The library's compression object together with our error manager. The
// holder destroys the object in every case, also when an encoding stops
// half-way, so no library memory outlives one encoding.
//
// The library's own error handler would end the process; ours jumps back to
// the one place that calls into the library (see Jump()), which then raises
// the error as an exception outside the library's C frames.

#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace velnor {

class JpegCompressor {
 public:
  JpegCompressor();
  ~JpegCompressor();
  JpegCompressor(const JpegCompressor&) = delete;
  JpegCompressor& operator=(const JpegCompressor&) = delete;

  // Creates the compression object (jpeg_create_compress). Like every other
  // library call it may end in a jump to Jump(), so call it after setjmp.
  void Create();

  jpeg_compress_struct* Info() { return &info_; }
  // Where a library error lands: the caller sets it with setjmp before its
  // first library call and must hold no object with a destructor in the
  // frames between there and the library.
  std::jmp_buf& Jump() { return errors_.jump; }
  // The library's message code of the last error (0 after a reset).
  int MessageCode() const { return errors_.manager.msg_code; }

 private:
  // The manager comes first so that the library's pointer to it is also a
  // pointer to the whole record.
  struct ErrorRecord {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
  };

  static void ErrorExit(j_common_ptr info);
  static void EmitMessage(j_common_ptr info, int level);
  static void OutputMessage(j_common_ptr info);
  static void FormatMessage(j_common_ptr info, char* buffer);
  static void ResetErrorManager(j_common_ptr info);

  ErrorRecord errors_{};
  jpeg_compress_struct info_{};
};

}  // namespace velnor
