#include "settings/ExePaths.h"

#include <unistd.h>

#include <vector>

namespace velnor {

ExePaths CurrentExePaths() {
  // readlink does not say how long the target is: grow until it fits.
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    const auto used = static_cast<std::size_t>(length);
    if (used < buffer.size()) {
      ExePaths paths;
      paths.ExeName.assign(buffer.data(), used);
      paths.ExeDir = ExeDirOf(paths.ExeName);
      return paths;
    }
    if (buffer.size() >= 65536) return {};
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace velnor
