#include "writers/png/TChunk.h"

#include "common/ByteStream.h"
#include "writers/png/Crc.h"

namespace velnor {

bool TChunk::WriteChunk(ByteStream& stream) {
  WriteFramed(stream);
  return true;
}

void TChunk::WriteFramed(ByteStream& stream) const {
  WriteFramed(stream, chunkType_, payload_.data(), PayloadSize());
}

void TChunk::WriteFramed(ByteStream& stream, const ChunkTypeCode& type, const std::uint8_t* data,
                         std::uint32_t size) {
  std::uint8_t head[8];
  PutBigEndian(head, size);
  for (std::size_t i = 0; i < 4; ++i) head[4 + i] = type[i];
  std::uint32_t crc = UpdateCrc(0xFFFFFFFFu, type.data(), type.size());
  crc = UpdateCrc(crc, data, size);
  std::uint8_t tail[4];
  PutBigEndian(tail, ~crc);

  // The whole chunk in one go: a file takes it in one system call, a memory
  // stream piece by piece.
  const ByteStream::Piece pieces[] = {{head, sizeof head}, {data, size}, {tail, sizeof tail}};
  stream.WritePieces(pieces, 3);
}

}  // namespace velnor
