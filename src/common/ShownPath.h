#pragma once
// A path as the system's users read it in a message: the program keeps "/"
// between folders inside, which Windows users read as "\"; elsewhere the path
// is shown as it is.

#include <string>

#ifdef _WIN32
#include "common/WideText.h"
#else
namespace velnor {
inline std::string ShownPath(std::string path) { return path; }
}  // namespace velnor
#endif
