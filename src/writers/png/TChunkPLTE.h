#pragma once
// The palette chunk of an indexed image. Its colours come from the header's
// colour table when it is written.

#include <cstdint>

#include "writers/png/TChunk.h"

namespace velnor {

class TChunkPLTE final : public TChunk {
 public:
  static constexpr ChunkTypeCode kType{'P', 'L', 'T', 'E'};

  explicit TChunkPLTE(TPNGObject& owner) : TChunk(owner, kType) {}

  // Number of palette entries written (2 to the bit depth).
  std::int32_t EntryCount = 0;

  // Rebuilds red, green, blue for each entry from the header's colour table,
  // then frames them.
  bool WriteChunk(ByteStream& stream) override;
};

}  // namespace velnor
