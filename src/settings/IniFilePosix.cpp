#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "common/FileDescriptor.h"
#include "settings/IniFile.h"
#include "settings/SettingsErrors.h"

namespace velnor {

std::optional<std::string> ReadSettingsFileIfAny(const std::string& path) {
  // Without blocking: a FIFO at the path would otherwise hold the start
  // (and the single-instance lock) until someone writes into it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return std::nullopt;
    // A socket cannot be opened at all; it is refused for its kind, as
    // every other file that is not a regular one.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
      throw ESettingsReadError(path, S_ISDIR(info.st_mode) ? EISDIR : 0);
    }
    throw ESettingsReadError(path, error);
  }
  const FileDescriptor file(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0) throw ESettingsReadError(path, errno);
  if (!S_ISREG(info.st_mode)) throw ESettingsReadError(path, S_ISDIR(info.st_mode) ? EISDIR : 0);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    throw ESettingsReadError(path, errno);
  }
  std::string content;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw ESettingsReadError(path, errno);
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  return content;
}

}  // namespace velnor
