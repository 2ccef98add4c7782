#pragma once
// Base of the chunks a PNG file is made of. Every chunk reaches the output
// through WriteFramed: length, type, data, and the CRC over type and data.

#include <array>
#include <cstdint>
#include <vector>

namespace velnor {

class ByteStream;
class TPNGObject;

// The four ASCII letters of a chunk type as the file holds them.
using ChunkTypeCode = std::array<std::uint8_t, 4>;

// PNG stores every number most significant byte first.
inline void PutBigEndian(std::uint8_t* out, std::uint32_t value) {
  out[0] = static_cast<std::uint8_t>(value >> 24);
  out[1] = static_cast<std::uint8_t>(value >> 16);
  out[2] = static_cast<std::uint8_t>(value >> 8);
  out[3] = static_cast<std::uint8_t>(value);
}

class TChunk {
 public:
  // A chunk of no known kind: its type stays four zero bytes.
  explicit TChunk(TPNGObject& owner) : TChunk(owner, ChunkTypeCode{}) {}
  virtual ~TChunk() = default;
  TChunk(const TChunk&) = delete;
  TChunk& operator=(const TChunk&) = delete;

  const ChunkTypeCode& ChunkType() const { return chunkType_; }
  TPNGObject& OwnerImage() const { return *ownerImage_; }

  // The chunk data: the first PayloadSize() bytes of Payload().
  std::vector<std::uint8_t>& Payload() { return payload_; }
  const std::vector<std::uint8_t>& Payload() const { return payload_; }
  std::uint32_t PayloadSize() const { return static_cast<std::uint32_t>(payload_.size()); }
  void ResizePayload(std::uint32_t size) { payload_.assign(size, 0); }

  // Writes the chunk, framed, into `stream`. Kinds whose data follows other
  // state rebuild the payload first. Returns true.
  virtual bool WriteChunk(ByteStream& stream);

  // Frames this chunk's own payload.
  void WriteFramed(ByteStream& stream) const;
  // The one framing routine: big-endian length, type, data, big-endian CRC
  // over type and data.
  static void WriteFramed(ByteStream& stream, const ChunkTypeCode& type, const std::uint8_t* data,
                          std::uint32_t size);

 protected:
  TChunk(TPNGObject& owner, const ChunkTypeCode& type) : chunkType_(type), ownerImage_(&owner) {}

 private:
  ChunkTypeCode chunkType_;
  TPNGObject* ownerImage_;
  std::vector<std::uint8_t> payload_;
};

}  // namespace velnor
