#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <utility>

#include "common/FileDescriptor.h"
#include "settings/AtomicReplaceSystem.h"

namespace velnor::atomic_replace {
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

}  // namespace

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

unsigned long ProcessNumber() { return static_cast<unsigned long>(::getpid()); }

bool WriteAndRename(const std::string& replaced, std::string_view content,
                    const std::function<std::string(unsigned attempt)>& temporaryName) {
  std::string temporary;
  int fd = -1;
  for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = temporaryName(attempt);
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
  return true;
}

bool WriteProtected(const std::string& replaced) {
  struct stat info {};
  if (::stat(replaced.c_str(), &info) != 0) return false;
  if (::faccessat(AT_FDCWD, replaced.c_str(), W_OK, AT_EACCESS) != 0) {
    return errno == EACCES || errno == EPERM;
  }
  // The superuser may write anything; a file without a single write bit is
  // still one its owner has closed on purpose.
  return ::geteuid() == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace velnor::atomic_replace
