#include "settings/AtomicReplace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <utility>

#include "common/FileDescriptor.h"
#include "common/StaleTemporaries.h"

namespace velnor {
namespace {

bool WriteAll(int fd, std::string_view content) {
  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const ssize_t done = ::write(fd, data, left);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (done == 0) {
      errno = EIO;
      return false;
    }
    data += done;
    left -= static_cast<std::size_t>(done);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// ".setting.ini.tmp-": how every temporary name for `path` begins.
std::string TemporaryPrefix(const std::string& path) {
  const auto slash = path.rfind('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  return "." + base + ".tmp-";
}

// A temporary name in the same folder, so that rename() stays on one file
// system and is atomic.
std::string TemporaryName(const std::string& path, unsigned attempt) {
  const auto slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const auto ticks =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return folder + TemporaryPrefix(path) + std::to_string(::getpid()) + "-" +
         std::to_string((ticks ^ (ticks >> 20)) & 0xFFFFFF) + "-" + std::to_string(attempt);
}

// Removes the temporary files that earlier saves of `path` left behind when
// they were killed before their rename (a save keeps its temporary file
// locked until the rename).
void RemoveLeftovers(const std::string& path) {
  const std::string prefix = TemporaryPrefix(path);
  RemoveStaleTemporaries(FolderOf(path),
                         [&prefix](std::string_view name) { return name.starts_with(prefix); });
}

// The file a save of `path` must replace: `path` itself, or, when it is a
// symbolic link (as dotfile managers keep them), the file at the end of its
// chain of links, a relative target taken from the folder of the link that
// names it. A dangling link gives the path it points to, so that the save
// creates the file there when its folder exists. Empty, with errno set, for
// a chain that loops or cannot be read.
std::string ReplacedFile(const std::string& path) {
  std::string current = path;
  // The kernel's own bound on links followed in one lookup.
  for (int links = 0; links < 40; ++links) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    // No link's text is longer than a path may be.
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
    if (length < 0) return {};
    if (length == 0 || static_cast<std::size_t>(length) >= target.size()) {
      errno = length == 0 ? ENOENT : ENAMETOOLONG;
      return {};
    }
    target.resize(static_cast<std::size_t>(length));
    if (target.front() != '/') target.insert(0, FolderOf(current) + "/");
    current = std::move(target);
  }
  errno = ELOOP;
  return {};
}

}  // namespace

bool ReplaceFileAtomically(const std::string& path, std::string_view content) {
  // A link stays a link: the file it leads to is what gets replaced, from a
  // temporary file in that file's own folder.
  const std::string replaced = ReplacedFile(path);
  if (replaced.empty()) return false;
  std::string temporary;
  int fd = -1;
  for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = TemporaryName(replaced, attempt);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  FileDescriptor file(fd);
  auto fail = [&temporary]() {
    const int saved = errno;
    ::unlink(temporary.c_str());
    errno = saved;
    return false;
  };

  // Held (through a second descriptor, past the close) until the rename, so
  // that another save's clean-up never takes this file for a leftover. A
  // file system without locks still has the clean-up's age rule.
  (void)::flock(file.Get(), LOCK_EX | LOCK_NB);
  const FileDescriptor lockHolder(::fcntl(file.Get(), F_DUPFD_CLOEXEC, 0));

  // The settings may have been made private on purpose: keep the old mode.
  struct stat old {};
  if (::stat(replaced.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    if (::fchmod(file.Get(), old.st_mode & 07777) != 0) return fail();
  }
  if (!WriteAll(file.Get(), content)) return fail();
  if (::fsync(file.Get()) != 0) return fail();
  if (!file.Close()) return fail();
  if (::rename(temporary.c_str(), replaced.c_str()) != 0) return fail();
  RemoveLeftovers(replaced);

  // Make the rename itself durable; a folder that cannot be synced changes
  // nothing about the file being complete.
  const int folder = ::open(FolderOf(replaced).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

}  // namespace velnor
