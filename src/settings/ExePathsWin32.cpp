#include <windows.h>

#include <vector>

#include "common/WideText.h"
#include "settings/ExePaths.h"

namespace velnor {

ExePaths CurrentExePaths() {
  // GetModuleFileNameW cuts the path at the buffer's size: grow until it fits.
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) {
      ExePaths paths;
      paths.ExeName = PathFromWide(std::wstring_view(buffer.data(), length));
      paths.ExeDir = ExeDirOf(paths.ExeName);
      return paths;
    }
    if (buffer.size() >= 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace velnor
