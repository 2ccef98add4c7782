#pragma once
// The system's part of the folder checks (ExistingFolderPosix.cpp,
// ExistingFolderWin32.cpp); `path` is UTF-8 and holds no NUL byte.

#include <string>

namespace velnor {

bool SystemFolderExists(const std::string& path);
bool SystemFolderWritable(const std::string& path);

}  // namespace velnor
