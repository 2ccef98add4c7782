#include "writers/png/TChunktRNS.h"

#include <algorithm>

#include "writers/png/TChunkIHDR.h"
#include "writers/png/TPNGObject.h"

namespace velnor {

void TChunktRNS::SetTransparentColour(std::uint32_t rgb) {
  KeyValues.fill(0);
  const auto red = static_cast<std::uint8_t>(rgb >> 16);
  const auto green = static_cast<std::uint8_t>(rgb >> 8);
  const auto blue = static_cast<std::uint8_t>(rgb);
  const TChunkIHDR& header = OwnerImage().HeaderChunk();

  if (header.ColourType == TChunkIHDR::kColourTypeTruecolour) {
    KeyValues[1] = red;
    KeyValues[3] = green;
    KeyValues[5] = blue;
    ResizePayload(6);
    return;
  }

  // Only the entries the palette chunk writes are looked at: the rest of the
  // colour table is zero, and a key longer than the palette makes the file
  // unreadable.
  const std::size_t entries = header.BitDepth <= 8 ? std::size_t{1} << header.BitDepth : 0;
  std::size_t found = entries;
  for (std::size_t i = 0; i < entries; ++i) {
    const RgbQuad& entry = header.ColourTable[i];
    if (entry.red == red && entry.green == green && entry.blue == blue) {
      found = i;
      break;
    }
  }
  if (found == entries) {
    // No pixel has this colour: nothing is transparent. (Marking entry 0
    // instead would hide a colour the picture really shows.)
    ResizePayload(0);
    return;
  }
  std::fill_n(KeyValues.begin(), found, std::uint8_t{255});
  ResizePayload(static_cast<std::uint32_t>(found + 1));
}

bool TChunktRNS::WriteChunk(ByteStream& stream) {
  const std::uint32_t size = PayloadSize();
  if (size == 0) return true;
  if (size <= KeyValues.size()) std::copy_n(KeyValues.begin(), size, Payload().begin());
  WriteFramed(stream);
  return true;
}

}  // namespace velnor
