#pragma once
// The transparency chunk: one colour of the image is marked transparent.

#include <array>
#include <cstdint>

#include "writers/png/TChunk.h"

namespace velnor {

class TChunktRNS final : public TChunk {
 public:
  static constexpr ChunkTypeCode kType{'t', 'R', 'N', 'S'};

  explicit TChunktRNS(TPNGObject& owner) : TChunk(owner, kType) {}

  // The bytes the chunk data is taken from.
  std::array<std::uint8_t, 256> KeyValues{};

  // Marks `rgb` (0xRRGGBB) transparent, by the header's colour type:
  // truecolour images carry the colour itself as three 16-bit samples;
  // indexed images give every palette entry before the colour's first entry
  // full opacity and that entry none. A colour that no palette entry holds
  // leaves the chunk empty.
  void SetTransparentColour(std::uint32_t rgb);

  // Takes the data from KeyValues and frames it. An empty chunk says nothing
  // and is not written.
  bool WriteChunk(ByteStream& stream) override;
};

}  // namespace velnor
