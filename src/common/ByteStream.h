#pragma once
// Byte sinks for the writers: a growable memory stream and an output file.
// Every write is checked; a writer never reports success for bytes that did
// not arrive.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velnor {

class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // Writes all `size` bytes or throws (EWriteError, EMemoryStreamError).
  virtual void Write(const void* data, std::size_t size) = 0;
};

class MemoryStream final : public ByteStream {
 public:
  void Write(const void* data, std::size_t size) override;
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::vector<std::uint8_t>& Bytes() { return bytes_; }
  std::size_t Size() const { return bytes_.size(); }
  void Clear() { bytes_.clear(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// The output file of a writer. Created (or cut to 0 bytes) when constructed,
// closed when destroyed, never removed. O_NOFOLLOW keeps a planted symbolic
// link from redirecting a shot onto another file.
class OutputFile final : public ByteStream {
 public:
  // Throws EFCreateError naming `path` when the file cannot be created.
  explicit OutputFile(const std::string& path);
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(const void* data, std::size_t size) override;
  // Writes several pieces with as few system calls as possible (writev, up
  // to kMaxPiecesPerCall pieces each), still all or EWriteError.
  static constexpr std::size_t kMaxPiecesPerCall = 1024;
  struct Piece {
    const void* data;
    std::size_t size;
  };
  void WritePieces(const Piece* pieces, std::size_t count);

  int Descriptor() const { return fd_; }

 private:
  int fd_ = -1;
};

}  // namespace velnor
