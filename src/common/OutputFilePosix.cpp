#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "common/Errors.h"
#include "common/OutputFile.h"
#include "common/OutputFileSystem.h"

namespace velnor::output_file {

namespace {

constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;

}  // namespace

std::uint64_t RandomWord() {
  std::uint64_t word = 0;
  if (::getrandom(&word, sizeof word, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof word)) {
    return word;
  }
  // No entropy yet (very early at boot): the clock and the process are
  // enough, O_EXCL settles any clash.
  const auto ticks =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return ticks ^ (static_cast<std::uint64_t>(::getpid()) << 40);
}

// NAME_MAX where the file system does not say.
NameLimits LimitsFor(const std::string& folder) {
  const long name = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return {name > 0 ? static_cast<std::size_t>(name) : std::size_t{NAME_MAX},
          std::size_t{PATH_MAX} - 1};
}

int ReplaceRefusal(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    return S_ISDIR(status.st_mode) ? EISDIR : EEXIST;
  }
  return 0;
}

bool NameTaken(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

int CreateLocked(const std::string& path) {
  const int fd = ::open(path.c_str(), kCreateFlags, 0666);
  // Marks the file as being written, for the clean-up of other shots; a
  // file system without locks still has the clean-up's age rule.
  if (fd >= 0) (void)::flock(fd, LOCK_EX | LOCK_NB);
  return fd;
}

void WriteAll(int fd, const ByteStream::Piece* pieces, std::size_t count) {
  // As many pieces per call as the system takes: a file written row by row
  // from the rows where they lie needs few calls.
  constexpr std::size_t kMaxPieces = OutputFile::kMaxPiecesPerCall;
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
      ssize_t written = ::writev(fd, vec + first, static_cast<int>(n - first));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) throw EWriteError(written < 0 ? errno : ENOSPC);
      auto left = static_cast<std::size_t>(written);
      while (first < n && left >= vec[first].iov_len) left -= vec[first++].iov_len;
      if (first < n) {
        vec[first].iov_base = static_cast<char*>(vec[first].iov_base) + left;
        vec[first].iov_len -= left;
      }
    }
  }
}

int CloseKeepingLock(int fd) {
  // The flock belongs to the open file, which a second descriptor keeps.
  const int holder = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (::close(fd) != 0) {
    const int error = errno;
    CloseLockHolder(holder);
    throw EWriteError(error);
  }
  return holder;
}

void CloseLockHolder(int holder) {
  if (holder >= 0) ::close(holder);
}

void CloseQuietly(int fd) { ::close(fd); }

bool Rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool MoveWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
  // A file system that cannot rename without replacing (NFS) still makes a
  // second link only where no name is.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP) return false;
  // Nor links (FAT): the name is claimed by creating it exclusively, then
  // the finished file replaces the empty claim.
  const int claim = ::open(to.c_str(), kCreateFlags, 0666);
  if (claim < 0) return false;
  ::close(claim);
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  const int error = errno;
  ::unlink(to.c_str());
  errno = error;
  return false;
}

void Remove(const std::string& path) { ::unlink(path.c_str()); }

}  // namespace velnor::output_file
