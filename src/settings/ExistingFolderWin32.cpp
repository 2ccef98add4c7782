#include <windows.h>

#include <string>

#include "common/WideText.h"
#include "settings/ExistingFolderSystem.h"

namespace velnor {

bool SystemFolderExists(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(WideFromUtf8(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool SystemFolderWritable(const std::string& path) {
  // Windows keeps a folder's rights in its access list, which only a real
  // attempt reads the way a shot will meet it: a hidden file made and gone
  // again at once.
  std::wstring probe = WideFromUtf8(path);
  if (!probe.empty() && probe.back() != L'\\' && probe.back() != L'/') probe += L'\\';
  probe += L".velnortool-write-check.tmp";
  const HANDLE file = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_FILE_EXISTS;
  ::CloseHandle(file);
  return true;
}

}  // namespace velnor
