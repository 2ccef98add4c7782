#include "writers/jpeg/JpegCompressor.h"

#include <type_traits>

namespace velnor {

JpegCompressor::JpegCompressor() {
  // Only our routines; no message tables and trace level 0, so the library
  // never builds or prints a text of its own.
  errors_.manager.error_exit = &ErrorExit;
  errors_.manager.emit_message = &EmitMessage;
  errors_.manager.output_message = &OutputMessage;
  errors_.manager.format_message = &FormatMessage;
  errors_.manager.reset_error_mgr = &ResetErrorManager;
  info_.err = &errors_.manager;
}

JpegCompressor::~JpegCompressor() {
  // Safe before Create() and after a failed one: the library only frees what
  // its memory manager holds, and that pointer is null until then.
  jpeg_destroy_compress(&info_);
}

void JpegCompressor::Create() {
  // What jpeg_create_compress expands to, without its C casts.
  jpeg_CreateCompress(&info_, JPEG_LIB_VERSION, sizeof(jpeg_compress_struct));
}

void JpegCompressor::ErrorExit(j_common_ptr info) {
  static_assert(std::is_standard_layout_v<ErrorRecord>);
  auto* record = reinterpret_cast<ErrorRecord*>(info->err);
  std::longjmp(record->jump, 1);
}

// Warnings and trace messages are dropped: a shot is either written or not.
void JpegCompressor::EmitMessage(j_common_ptr, int) {}
void JpegCompressor::OutputMessage(j_common_ptr) {}
void JpegCompressor::FormatMessage(j_common_ptr, char*) {}

void JpegCompressor::ResetErrorManager(j_common_ptr info) { info->err->msg_code = 0; }

}  // namespace velnor
