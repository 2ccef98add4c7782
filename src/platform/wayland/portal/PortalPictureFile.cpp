#include "platform/wayland/portal/PortalPictureFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/FileDescriptor.h"

namespace velnor {

namespace {

PortalPicture Refused(PortalPicture::Problem problem, int systemError = 0) {
  PortalPicture picture;
  picture.problem = problem;
  picture.systemError = systemError;
  return picture;
}

}  // namespace

PortalPicture TakePortalPicture(const std::string& path) {
  using Problem = PortalPicture::Problem;
  // O_NOFOLLOW: a link is never followed; O_NONBLOCK: a pipe put at the name
  // does not hold the shot up waiting for a writer.
  FileDescriptor fd(
      ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  if (fd.Get() < 0) {
    const int error = errno;
    struct stat named {};
    if (error == ELOOP && ::lstat(path.c_str(), &named) == 0 && S_ISLNK(named.st_mode)) {
      return Refused(Problem::Link);
    }
    return Refused(Problem::CannotOpen, error);
  }
  struct stat opened {};
  if (::fstat(fd.Get(), &opened) != 0) return Refused(Problem::CannotRead, errno);
  if (!S_ISREG(opened.st_mode)) return Refused(Problem::NotRegular);
  if (opened.st_uid != ::geteuid()) return Refused(Problem::OtherOwner);
  if (opened.st_nlink != 1) return Refused(Problem::SharedFile);

  PortalPicture picture;
  if (opened.st_size > 0) picture.bytes.reserve(static_cast<std::size_t>(opened.st_size));
  std::uint8_t buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Refused(Problem::CannotRead, errno);
    if (got == 0) break;
    picture.bytes.insert(picture.bytes.end(), buffer, buffer + got);
  }
  // The name may have been pointed at another file since it was opened (in
  // a sticky /tmp only by this user's own programs): it is removed only while
  // it still names the very file that was read.
  struct stat named {};
  if (::lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
      named.st_ino == opened.st_ino) {
    ::unlink(path.c_str());
  }
  return picture;
}

}  // namespace velnor
