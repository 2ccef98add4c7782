/*
 * Writes the palette chunk: the first EntryCount colours of the header's colour table become red,
 * green, blue byte triples in the chunk data.
 */
#include "writers/png/TChunkPLTE.h"

#include <algorithm>

#include "writers/png/TChunkIHDR.h"
#include "writers/png/TPNGObject.h"

namespace velnor {

bool TChunkPLTE::WriteChunk(ByteStream& stream) {
  const TChunkIHDR& header = OwnerImage().HeaderChunk();
  // The colour table has 256 entries; a palette never has more.
  const std::size_t count = static_cast<std::size_t>(std::clamp(EntryCount, 0, 256));
  ResizePayload(static_cast<std::uint32_t>(3 * count));
  std::uint8_t* data = Payload().data();
  for (std::size_t i = 0; i < count; ++i) {
    // The table keeps blue, green, red per entry; the chunk wants red, green, blue, so the bytes
    // are reordered here.
    data[3 * i] = header.ColourTable[i].red;
    data[3 * i + 1] = header.ColourTable[i].green;
    data[3 * i + 2] = header.ColourTable[i].blue;
  }
  WriteFramed(stream);
  return true;
}

}  // namespace velnor
