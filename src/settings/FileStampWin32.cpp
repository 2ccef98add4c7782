#include <windows.h>

#include "common/WideText.h"
#include "settings/FileStamp.h"

namespace velnor {

std::optional<FileStamp> StampOf(const std::string& path) {
  // Only the attributes are asked for, and every kind of sharing allowed,
  // so that a program that holds the file open is not disturbed.
  const HANDLE file = ::CreateFileW(WideFromUtf8(path).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = ::GetFileInformationByHandle(file, &info) != 0;
  ::CloseHandle(file);
  if (!known) return std::nullopt;
  auto join = [](DWORD high, DWORD low) {
    return (static_cast<std::uint64_t>(high) << 32) | static_cast<std::uint64_t>(low);
  };
  // The attributes stand in for the entry's own change time, which this
  // call does not give: a file made read-only shows a new stamp.
  return FileStamp{info.dwVolumeSerialNumber, join(info.nFileIndexHigh, info.nFileIndexLow),
                   join(info.nFileSizeHigh, info.nFileSizeLow),
                   static_cast<std::int64_t>(join(info.ftLastWriteTime.dwHighDateTime,
                                                  info.ftLastWriteTime.dwLowDateTime)),
                   static_cast<std::int64_t>(info.dwFileAttributes)};
}

}  // namespace velnor
