#pragma once
// The encoded bytes of a TJPEGImage: the complete JPEG file in memory, absent
// until the image has been encoded.

#include <memory>

#include "common/ByteStream.h"

namespace velnor {

class TJPEGData {
 public:
  bool HasStream() const { return stream_ != nullptr; }
  // nullptr until an encoding has finished.
  const MemoryStream* Stream() const { return stream_.get(); }
  // Takes the bytes of a finished encoding; a failed one never gets here, so
  // a half-written stream is never saved as if it were a picture.
  void SetStream(std::unique_ptr<MemoryStream> stream) { stream_ = std::move(stream); }

 private:
  std::unique_ptr<MemoryStream> stream_;
};

}  // namespace velnor
