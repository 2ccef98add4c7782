#include "settings/ExistingFolder.h"

#include <string>

#include "settings/ExistingFolderSystem.h"

namespace velnor {

namespace {

// A text no folder can have: empty, or with a NUL byte that would cut the
// path short at the system call.
bool CanNameAFolder(std::string_view text) {
  return !text.empty() && text.find('\0') == std::string_view::npos;
}

}  // namespace

bool IsExistingFolder(std::string_view text) {
  return CanNameAFolder(text) && SystemFolderExists(std::string(text));
}

bool IsWritableFolder(std::string_view text) {
  return CanNameAFolder(text) && SystemFolderWritable(std::string(text));
}

}  // namespace velnor
