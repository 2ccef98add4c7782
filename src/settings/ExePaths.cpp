/*
 * Cuts an executable path to its folder, keeping the last slash: "/usr/bin/tool" gives
 * "/usr/bin/".
 */
#include "settings/ExePaths.h"

namespace velnor {

std::string ExeDirOf(std::string_view exeName) {
  const auto slash = exeName.rfind('/');
  if (slash == std::string_view::npos) return {};
  return std::string(exeName.substr(0, slash + 1));
}

}  // namespace velnor
