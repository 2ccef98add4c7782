#pragma once
// Test helpers for the PNG writer: bitmaps made from colour functions, the
// chunks of a written file, inflating the image data, and pngcheck.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "image/Bitmap.h"

namespace velnor {
class TPNGObject;
}

namespace velnor::test {

// A bitmap in `format` (16, 24 or 32 bits) whose pixel (x, y) has the colour
// colour(x, y), given as 0xRRGGBB (channels cut to the format's widths).
Bitmap MakeTruecolourBitmap(int width, int height, const PixelFormat& format,
                            const std::function<std::uint32_t(int, int)>& colour);

// An indexed bitmap of `bits` (1, 4, 8) per pixel with `table` as colours
// and index(x, y) as its pixel values.
Bitmap MakeIndexedBitmap(int width, int height, int bits, const std::vector<RgbQuad>& table,
                         const std::function<unsigned(int, int)>& index);

struct PngChunk {
  std::string type;
  std::vector<std::uint8_t> data;
  std::uint32_t crc = 0;  // as stored in the file
};

// The chunks after the signature; a failure is recorded when the signature
// or the framing is broken.
std::vector<PngChunk> ParseChunks(const std::vector<std::uint8_t>& file);
std::vector<std::string> ChunkTypes(const std::vector<PngChunk>& chunks);
std::vector<std::uint8_t> IdatData(const std::vector<PngChunk>& chunks);
// zlib's own CRC-32 over type and data.
std::uint32_t ReferenceCrc(const PngChunk& chunk);
// Inflates a zlib stream; a failure is recorded when it is not one whole stream.
std::vector<std::uint8_t> Inflate(const std::vector<std::uint8_t>& stream);

// Writes `png` into memory; unless `check` is false the bytes must also pass
// pngcheck.
std::vector<std::uint8_t> WriteToMemory(TPNGObject& png, bool check = true);
// Runs `pngcheck -v` on `path`; records a failure with its output when it
// does not accept the file.
void ExpectPngcheckAccepts(const std::string& path);
// Every chunk's stored CRC equals zlib's CRC-32 of its type and data.
void ExpectCrcsMatch(const std::vector<PngChunk>& chunks);

}  // namespace velnor::test
