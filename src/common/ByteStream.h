#pragma once
// Byte sinks for the writers. Every write is checked; a writer never reports
// success for bytes that did not arrive. The output file is in
// common/OutputFile.h.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velnor {

class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // Writes all `size` bytes or throws (EWriteError, EMemoryStreamError).
  virtual void Write(const void* data, std::size_t size) = 0;

  struct Piece {
    const void* data;
    std::size_t size;
  };
  // Writes the pieces in order, all or throws, as Write does. The default
  // writes them one after the other; a stream that can take several pieces
  // in one go (a file: writev) does so.
  virtual void WritePieces(const Piece* pieces, std::size_t count);
};

class MemoryStream final : public ByteStream {
 public:
  void Write(const void* data, std::size_t size) override;
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::vector<std::uint8_t>& Bytes() { return bytes_; }
  std::size_t Size() const { return bytes_.size(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace velnor
