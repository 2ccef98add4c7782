#include "ui/FolderTest.h"

#include <sys/stat.h>

namespace velnor {

bool NamesFolder(const std::string& path) {
  if (path.empty()) {
    return false;
  }
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace velnor
