#include "common/OutputFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <utility>

#include "common/Errors.h"
#include "common/FileDescriptor.h"

namespace velnor {

namespace {

constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;

// Where the folder part of `path` ends (0 when it names a file in the
// current folder).
std::size_t NameStart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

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

// What the folder of `path` allows: the longest name in bytes (NAME_MAX
// where the file system does not say) and the longest path the system takes.
struct NameLimits {
  std::size_t name;
  std::size_t path;
};

NameLimits LimitsFor(const std::string& path) {
  const std::size_t start = NameStart(path);
  const std::string folder = start == 0 ? std::string(".") : path.substr(0, start);
  const long name = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return {name > 0 ? static_cast<std::size_t>(name) : std::size_t{NAME_MAX},
          std::size_t{PATH_MAX} - 1};
}

// The largest cut <= `at` that ends `text` on a UTF-8 character boundary.
std::size_t CharacterBoundary(const std::string& text, std::size_t at) {
  while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}

// By how much `name` (in the folder of `path`, whose name starts at `start`)
// exceeds the limits; 0 when it fits.
std::size_t Excess(std::size_t start, std::size_t nameSize, const NameLimits& limits) {
  const std::size_t overName = nameSize > limits.name ? nameSize - limits.name : 0;
  const std::size_t overPath = start + nameSize > limits.path ? start + nameSize - limits.path : 0;
  return overName > overPath ? overName : overPath;
}

constexpr std::size_t kRandomDigits = 12;

// ".name.ext.XXXXXXXXXXXX" beside `path`. A long name is cut short (it is
// only a hint for whoever sees the file), so that the temporary name fits
// wherever the real name does.
std::string TemporaryName(const std::string& path, const NameLimits& limits) {
  const std::size_t start = NameStart(path);
  std::string name = path.substr(start);
  const std::size_t added = 2 + kRandomDigits;
  const std::size_t excess = Excess(start, name.size() + added, limits);
  if (excess > 0)
    name.resize(CharacterBoundary(name, name.size() > excess ? name.size() - excess : 0));
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".%012llx",
                static_cast<unsigned long long>(RandomWord() & 0xFFFFFFFFFFFFull));
  return path.substr(0, start) + "." + name + suffix;
}

// name.ext -> name_N.ext; a name without an extension gets _N at its end.
// Where that does not fit, `part` gives up the room from its end; nullopt
// when even all of it but its first character would not make room.
std::optional<std::string> NumberedName(const std::string& path, unsigned number,
                                        ShortenablePart part, const NameLimits& limits) {
  const std::size_t start = NameStart(path);
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= start) dot = path.size();
  const std::string suffix = "_" + std::to_string(number);
  if (part.begin == part.end) part = {start, dot};
  part.begin = std::max(part.begin, start);
  part.end = std::min(part.end, dot);
  std::size_t cut = part.end;
  const std::size_t excess = Excess(start, path.size() - start + suffix.size(), limits);
  if (excess > 0) {
    if (part.end < part.begin || part.end - part.begin <= excess) return std::nullopt;
    cut = CharacterBoundary(path, part.end - excess);
    if (cut <= part.begin) return std::nullopt;
  }
  return path.substr(0, cut) + path.substr(part.end, dot - part.end) + suffix + path.substr(dot);
}

// Gives `from` the name `to` unless `to` exists; errno EEXIST when it does.
// One step, so two shots can never both take one name.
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

}  // namespace

OutputFile::OutputFile(std::string path, ExistingFile existing, ShortenablePart shortenable)
    : path_(std::move(path)), existing_(existing), shortenable_(shortenable) {
  // Shots never contain a folder of their own: a path ending in "/" names no file.
  if (path_.empty() || path_.back() == '/') throw EFCreateError(path_);
  if (existing_ == ExistingFile::Replace) {
    // Only a regular file is ever replaced. Anything else fails here, before
    // a byte is encoded; a FIFO in particular is never opened, so nothing
    // waits for a reader.
    struct stat status {};
    if (::lstat(path_.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
      throw EFCreateError(path_, S_ISDIR(status.st_mode) ? EISDIR : EEXIST);
    }
  }
  CreateTemporary();
}

void OutputFile::CreateTemporary() {
  const NameLimits limits = LimitsFor(path_);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temporary = TemporaryName(path_, limits);
    fd_ = ::open(temporary.c_str(), kCreateFlags, 0666);
    if (fd_ >= 0) {
      temporary_ = std::move(temporary);
      // Marks the file as being written, for the clean-up of other shots;
      // a file system without locks still has the clean-up's age rule.
      (void)::flock(fd_, LOCK_EX | LOCK_NB);
      return;
    }
    if (errno != EEXIST) break;
  }
  throw EFCreateError(path_, errno);
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void OutputFile::Write(const void* data, std::size_t size) {
  Piece piece{data, size};
  WritePieces(&piece, 1);
}

void OutputFile::WritePieces(const Piece* pieces, std::size_t count) {
  if (fd_ < 0) throw EWriteError(EBADF);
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

std::string OutputFile::Commit() {
  // Some file systems report a failed write only at close (NFS, quotas).
  const int fd = std::exchange(fd_, -1);
  if (fd < 0 || temporary_.empty()) throw EWriteError(EBADF);
  // The lock outlives the close, through a second descriptor, until the
  // file has its name.
  const FileDescriptor lockHolder(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
  if (::close(fd) != 0) throw EWriteError(errno);
  if (existing_ == ExistingFile::KeepAndNumber) return TakeFreeName();
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) throw EFCreateError(path_, errno);
  temporary_.clear();
  return path_;
}

std::string OutputFile::TakeFreeName() {
  // Far more numbers than shots a folder will ever hold under one name;
  // the bound only keeps a broken folder from turning this into a hang.
  constexpr unsigned kMostNumbers = 100000;
  const NameLimits limits = LimitsFor(path_);
  for (unsigned number = 1; number <= kMostNumbers; ++number) {
    std::string name = path_;
    if (number > 1) {
      std::optional<std::string> numbered = NumberedName(path_, number, shortenable_, limits);
      if (!numbered) {
        throw EFCreateError(NumberedName(path_, number, {}, {SIZE_MAX, SIZE_MAX}).value_or(path_),
                            ENAMETOOLONG);
      }
      name = std::move(*numbered);
    }
    if (MoveWithoutReplacing(temporary_, name)) {
      temporary_.clear();
      return name;
    }
    if (errno != EEXIST) throw EFCreateError(name, errno);
  }
  throw EFCreateError(path_);
}

bool OutputFile::IsTemporaryName(std::string_view name) {
  if (name.size() < 2 + kRandomDigits || name.front() != '.') return false;
  const std::string_view digits = name.substr(name.size() - kRandomDigits);
  if (name[name.size() - kRandomDigits - 1] != '.') return false;
  return digits.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace velnor
