#pragma once

#include "writers/png/TChunk.h"

namespace velnor {

// The end chunk: no data, always the same 12 bytes in the file.
class TChunkIEND final : public TChunk {
 public:
  static constexpr ChunkTypeCode kType{'I', 'E', 'N', 'D'};

  explicit TChunkIEND(TPNGObject& owner) : TChunk(owner, kType) {}
};

}  // namespace velnor
