#pragma once
// Where the running program lives: its full path and its folder.

#include <string>
#include <string_view>

namespace velnor {

struct ExePaths {
  std::string ExeName;  // full path of the executable
  std::string ExeDir;   // ExeName up to and including its last "/"
};

// The running program's paths, from /proc/self/exe. Empty texts when the
// link cannot be read.
ExePaths CurrentExePaths();

// `exeName` up to and including its last "/"; empty when it has none.
std::string ExeDirOf(std::string_view exeName);

}  // namespace velnor
