#include "settings/ExistingFolder.h"

#include <sys/stat.h>

#include <string>

namespace velnor {

bool IsExistingFolder(std::string_view text) {
  if (text.empty() || text.find('\0') != std::string_view::npos) return false;
  const std::string path(text);
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace velnor
