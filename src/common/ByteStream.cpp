#include "common/ByteStream.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "common/Errors.h"

namespace velnor {

void MemoryStream::Write(const void* data, std::size_t size) {
  if (size == 0) return;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  try {
    bytes_.insert(bytes_.end(), bytes, bytes + size);
  } catch (const std::bad_alloc&) {
    throw EMemoryStreamError();
  } catch (const std::length_error&) {
    throw EMemoryStreamError();
  }
}

OutputFile::OutputFile(const std::string& path) {
  // Shots never contain a folder of their own: a path ending in "/" names no file.
  if (path.empty() || path.back() == '/') throw EFCreateError(path);
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd_ < 0) throw EFCreateError(path, errno);
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

void OutputFile::Write(const void* data, std::size_t size) {
  Piece piece{data, size};
  WritePieces(&piece, 1);
}

void OutputFile::WritePieces(const Piece* pieces, std::size_t count) {
  // As many pieces per call as the system takes: a file written row by row
  // from the rows where they lie needs few calls.
  constexpr std::size_t kMaxPieces = kMaxPiecesPerCall;
  static_assert(kMaxPieces <= IOV_MAX);
  std::size_t next = 0;
  while (next < count) {
    iovec vec[kMaxPieces];
    std::size_t n = 0;
    for (; next < count && n < kMaxPieces; ++next) {
      if (pieces[next].size == 0) continue;
      vec[n].iov_base = const_cast<void*>(pieces[next].data);
      vec[n].iov_len = pieces[next].size;
      ++n;
    }
    // writev may take fewer bytes than handed (a signal, a nearly full disk):
    // go on from where it stopped until everything is written or it fails.
    std::size_t first = 0;
    while (first < n) {
      ssize_t written = ::writev(fd_, vec + first, static_cast<int>(n - first));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) throw EWriteError(written < 0 ? errno : 0);
      auto left = static_cast<std::size_t>(written);
      while (first < n && left >= vec[first].iov_len) left -= vec[first++].iov_len;
      if (first < n) {
        vec[first].iov_base = static_cast<char*>(vec[first].iov_base) + left;
        vec[first].iov_len -= left;
      }
    }
  }
}

}  // namespace velnor
