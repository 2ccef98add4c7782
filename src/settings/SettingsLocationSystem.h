#pragma once
// The system's part of finding the settings file.

#include <string>

namespace velnor {

// Whether this user may create files in `folder`.
bool MayWriteInto(const std::string& folder);
// Whether anything is at `path`.
bool PathExists(const std::string& path);

}  // namespace velnor
