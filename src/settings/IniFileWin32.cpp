/*
 * Reads the whole settings file into a string on Windows. It returns nullopt when the file or its
 * folder is missing, and throws ESettingsReadError for a folder, for anything that is not a disk
 * file, and for any other failure. The attributes are checked before the open, so a folder is
 * refused with EISDIR; only after that is the file opened and read to its end.
 */
#include <windows.h>

#include <cerrno>
#include <optional>
#include <string>

#include "common/WideText.h"
#include "settings/IniFile.h"
#include "settings/SettingsErrors.h"

namespace velnor {

std::optional<std::string> ReadSettingsFileIfAny(const std::string& path) {
  const std::wstring widePath = WideFromUtf8(path);
  const DWORD attributes = ::GetFileAttributesW(widePath.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    // A missing file or folder only means there are no settings yet. Any other failure to look,
    // denied access for one, is an error carrying the system's reason as an errno value.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
    throw ESettingsReadError(path, ErrnoFromSystemError(error));
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) throw ESettingsReadError(path, EISDIR);
  // The sharing flags let other processes read, write, rename or delete the file while this handle
  // is open.
  const HANDLE file = ::CreateFileW(widePath.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // The file can go away between the attribute check and the open, and that case also reads as
    // no file.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
    throw ESettingsReadError(path, ErrnoFromSystemError(error));
  }
  // Closes the handle on every way out, the throws below included.
  struct Closer {
    HANDLE handle;
    ~Closer() { ::CloseHandle(handle); }
  } const closer{file};
  // Only a file on a disk: a pipe or a device is refused for its kind.
  if (::GetFileType(file) != FILE_TYPE_DISK) throw ESettingsReadError(path, 0);
  std::string content;
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
      throw ESettingsReadError(path, ErrnoFromSystemError(::GetLastError()));
    }
    // A successful read of zero bytes marks the end of the file.
    if (got == 0) break;
    content.append(buffer, got);
  }
  return content;
}

}  // namespace velnor
