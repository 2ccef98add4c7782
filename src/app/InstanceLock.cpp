#include "app/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace velnor {

std::string InstanceLock::DefaultPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A relative runtime folder would make the lock depend on the working
  // folder, so it counts as unset.
  if (runtime != nullptr && runtime[0] == '/') {
    return std::string(runtime) + "/VelnoreTool.lock";
  }
  return "/tmp/VelnoreTool-" + std::to_string(geteuid()) + ".lock";
}

InstanceLock::InstanceLock(std::string path) : path_(std::move(path)) {}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) {
    close(fd_);
  }
}

InstanceLock::Result InstanceLock::TryAcquire() {
  if (fd_ >= 0) {
    return Result::Acquired;
  }
  // O_NOFOLLOW: in a shared folder such as /tmp another user could plant a
  // link that makes us create or lock a file of theirs.
  const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
  if (fd < 0) {
    return Result::Unavailable;
  }
  struct stat info {};
  // A file that another user owns could be held by them forever to keep the
  // program from starting; it is not ours to trust.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
    close(fd);
    return Result::Unavailable;
  }
  int status = 0;
  do {
    status = flock(fd, LOCK_EX | LOCK_NB);
  } while (status != 0 && errno == EINTR);
  if (status != 0) {
    const int error = errno;
    close(fd);
    return error == EWOULDBLOCK ? Result::Busy : Result::Unavailable;
  }
  fd_ = fd;
  return Result::Acquired;
}

}  // namespace velnor
