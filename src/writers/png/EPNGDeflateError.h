#pragma once

#include "common/Errors.h"

namespace velnor {

// Deflate refused to start or to go on compressing the image data (bad
// settings, no memory for its state). The encoder stops at once; what was written
// until then stays in the output.
class EPNGDeflateError : public VelnorError {
 public:
  EPNGDeflateError() : VelnorError("The PNG image data could not be compressed.") {}
};

}  // namespace velnor
