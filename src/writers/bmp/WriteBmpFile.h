#pragma once
// Writes a captured bitmap as an uncompressed BMP file at the bitmap's own
// depth: a 14-byte file header, a 40-byte info header, the colour table for
// depths of 8 bits or less, and the rows bottom first.

#include <string>

#include "common/ByteStream.h"
#include "image/Bitmap.h"

namespace velnor {

// The file's bytes into `stream`; a bitmap without pixels gives none.
// Throws EWriteError (from the stream) or EOutOfResources.
void WriteBmp(const Bitmap& bitmap, ByteStream& stream);

// The same bytes, for a caller that is done with the bitmap's pixels: a
// 32-bit blue-green-red-unused bitmap already holds the file's rows, so its
// unused bytes are set to 0 in place and the rows go to the stream straight
// from the bitmap, bottom first, instead of through a second copy of the
// image. Other bitmaps are written by WriteBmp.
void WriteBmpInPlace(Bitmap& bitmap, ByteStream& stream);

// WriteBmp and WriteBmpInPlace into the file `path` (common/OutputFile.h:
// the output file is created before anything else; a regular file at `path`
// is replaced only once the new one is complete, and a failure leaves
// nothing behind). Also throw EFCreateError.
void WriteBmpFile(const Bitmap& bitmap, const std::string& path);
void WriteBmpFileInPlace(Bitmap& bitmap, const std::string& path);

}  // namespace velnor
