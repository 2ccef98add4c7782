#include "command/InstanceLock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "common/SystemReason.h"
#include "settings/SettingsLocation.h"

namespace velnor {
namespace {

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Only the user (and, with the usual per-user group, that group) can add or
// replace files in a folder the user owns that others cannot write.
bool IsPrivateFolder(const struct stat& info) {
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
  if ((info.st_mode & S_IWOTH) != 0) return false;
  return (info.st_mode & S_IWGRP) == 0 || info.st_gid == ::getegid();
}

// The home folder the password database gives this user. HOME is not asked:
// it differs between a login session, su, sudo and cron, and so would the
// lock.
std::string PasswordHome() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr || !IsAbsolute(found->pw_dir)) {
    return {};
  }
  std::string home = found->pw_dir;
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return home == "/" ? std::string() : home;
}

}  // namespace

std::string InstanceLock::RuntimeFolder() {
  // Only the program's own variable moves the guard (a test session that
  // must not meet the user's running copy); a relative folder would make
  // the lock depend on the working folder, so it counts as unset.
  const char* chosen = std::getenv(kFolderVariable);
  if (IsAbsolute(chosen)) return chosen;
  const std::string home = PasswordHome();
  return home.empty() ? std::string() : home + "/.cache/VelnorTOOL";
}

std::string InstanceLock::DefaultPath() {
  const std::string folder = RuntimeFolder();
  return folder.empty() ? std::string() : folder + "/VelnoreTool.lock";
}

InstanceLock::InstanceLock(std::string path) : path_(std::move(path)) {}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) {
    close(fd_);
  }
}

InstanceLock::Result InstanceLock::Refuse(Result result, std::string problem) {
  problem_ = std::move(problem);
  return result;
}

InstanceLock::Result InstanceLock::TryAcquire() {
  if (fd_ >= 0) {
    return Result::Acquired;
  }
  if (path_.empty()) return Refuse(Result::Unavailable, "no home folder for the lock");
  const std::string folder = FolderOf(path_);
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 && errno == ENOENT) {
    CreateFoldersFor(path_);
  }
  if (::stat(folder.c_str(), &info) != 0) {
    return Refuse(Result::Unavailable, folder + ": " + SystemReason(errno, UserLanguage::English));
  }
  if (!S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()) {
    // The user's own file is in the way: no lock can be made, and nobody
    // else could have put it there.
    return Refuse(Result::Unavailable, folder + ": not a folder");
  }
  if (!IsPrivateFolder(info)) {
    return Refuse(Result::Untrusted, folder + ": not a folder that only this user can write");
  }
  // What is already at the path must be the user's own plain file; a link,
  // a pipe or another user's file is never opened, let alone trusted.
  if (::lstat(path_.c_str(), &info) == 0 &&
      (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid())) {
    return Refuse(Result::Untrusted, path_ + ": not a regular file of this user");
  }
  // O_NOFOLLOW: a link put there since the check is refused all the same.
  const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
  if (fd < 0) {
    const int error = errno;
    if (::lstat(path_.c_str(), &info) == 0) {
      return Refuse(Result::Untrusted, path_ + ": " + SystemReason(error, UserLanguage::English));
    }
    return Refuse(Result::Unavailable, path_ + ": " + SystemReason(error, UserLanguage::English));
  }
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
    close(fd);
    return Refuse(Result::Untrusted, path_ + ": not a regular file of this user");
  }
  int status = 0;
  do {
    status = flock(fd, LOCK_EX | LOCK_NB);
  } while (status != 0 && errno == EINTR);
  if (status != 0) {
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) return Result::Busy;
    return Refuse(Result::Unavailable, path_ + ": " + SystemReason(error, UserLanguage::English));
  }
  fd_ = fd;
  problem_.clear();
  return Result::Acquired;
}

}  // namespace velnor
