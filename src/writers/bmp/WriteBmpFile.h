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

// The same file, for a caller that is done with the bitmap's pixels: a
// 32-bit blue-green-red-unused bitmap already holds the file's rows, so its
// unused bytes are set to 0 in place and the rows go to the file straight
// from the bitmap, bottom first, instead of through a second copy of the
// image. Other bitmaps are written by WriteBmpFile.
void WriteBmpFileInPlace(Bitmap& bitmap, const std::string& path);

}  // namespace velnor
