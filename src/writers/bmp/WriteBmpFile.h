#pragma once
// Writes a captured bitmap as an uncompressed BMP file at the bitmap's own
// depth: a 14-byte file header, a 40-byte info header, the colour table for
// depths of 8 bits or less, and the rows bottom first.

#include <string>

#include "image/Bitmap.h"

namespace velnor {

// Creates (or cuts to 0 bytes) the file at `path` before anything else, so a
// later failure leaves the file behind; a bitmap without pixels leaves it
// empty. Throws EFCreateError, EWriteError or EOutOfResources.
void WriteBmpFile(const Bitmap& bitmap, const std::string& path);

}  // namespace velnor
