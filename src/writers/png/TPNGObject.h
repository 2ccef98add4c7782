#pragma once
// A PNG image made from a captured bitmap, written as a chunk stream.

#include <cstdint>
#include <optional>
#include <string>

#include "writers/png/TPNGList.h"

namespace velnor {

class Bitmap;
class ByteStream;
class TChunkIHDR;

// Row filter types; FilterSet holds bit (1 << type) for each type allowed.
enum FilterType : std::uint8_t {
  kFilterNone = 0,
  kFilterSub = 1,
  kFilterUp = 2,
  kFilterAverage = 3,
  kFilterPaeth = 4,
};

class TPNGObject {
 public:
  TPNGObject();
  ~TPNGObject();
  TPNGObject(const TPNGObject&) = delete;
  TPNGObject& operator=(const TPNGObject&) = delete;

  // Settings; only the constructor and SetIdatLimit change them.
  std::uint8_t FilterSet = 1u << kFilterSub;
  std::uint8_t DeflateLevel = 7;
  // Largest data size of one IDAT chunk.
  std::int32_t IdatLimit = 65535;
  // Written into the header. The encoder writes non-interlaced rows only and
  // refuses (EPNGHeaderNotPresent) to write under any other value.
  std::uint8_t InterlaceKind = 0;
  // The chunks in file order, owned.
  TPNGList ChunkList;

  // Drops the current chunks and builds IHDR, PLTE (indexed images), tRNS
  // (when `transparentColour`, 0xRRGGBB, is given), IDAT and IEND from the
  // bitmap. Depths 1, 4 and 8 give an indexed image, any other depth a
  // truecolour one.
  void AssignBitmap(const Bitmap& bitmap,
                    std::optional<std::uint32_t> transparentColour = std::nullopt);
  // IdatLimit becomes `value`, but never less than 65535.
  void SetIdatLimit(std::int32_t value);
  // The signature and every chunk. An image with no pixels (zero width or
  // height) cannot be a valid PNG: nothing at all is written for it.
  void WriteToStream(ByteStream& stream);
  // Creates the output file (common/OutputFile.h) before anything is
  // encoded, writes into it and gives it the name `path`, replacing a
  // regular file there. After a failure nothing is left and a file at
  // `path` is as it was.
  void WriteToFile(const std::string& path);
  void ClearChunks();
  // The first chunk as the header; EPNGHeaderNotPresent when it is not one.
  TChunkIHDR& HeaderChunk() const;
};

}  // namespace velnor
