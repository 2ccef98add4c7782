#pragma once
// Encodes a bitmap as a JPEG file in memory with the JPEG library.

#include <cstdint>

#include "common/ByteStream.h"
#include "image/Bitmap.h"
#include "writers/jpeg/JpegRowFeed.h"

namespace velnor {

// Appends the complete JPEG file of `source` to `target`: nothing when there
// is no source or it has no pixels. The bitmap is only read.
// Throws EJPEG when the library fails (an image too large for it, ...),
// the stream's error when it cannot grow, EOutOfResources when the rows
// cannot be produced. `target` then holds an unfinished file.
void EncodeJpegData(const Bitmap* source, std::uint8_t quality, bool progressive,
                    MemoryStream& target, JpegRowFeed feed = JpegRowFeed::Native);

}  // namespace velnor
