#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "settings/ExistingFolderSystem.h"

namespace velnor {

bool SystemFolderExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool SystemFolderWritable(const std::string& path) {
  // The effective ids decide, as they do when the shot makes its file.
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace velnor
