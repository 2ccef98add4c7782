#include <windows.h>

#include <cerrno>

#include "common/WideText.h"
#include "settings/AtomicReplaceSystem.h"

namespace velnor::atomic_replace {

// Links are left to the system: a save through a symbolic link replaces
// the link itself.
std::string ReplacedFile(const std::string& path) { return path; }

unsigned long ProcessNumber() { return ::GetCurrentProcessId(); }

bool WriteAndRename(const std::string& replaced, std::string_view content,
                    const std::function<std::string(unsigned attempt)>& temporaryName) {
  std::wstring temporary;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (unsigned attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = WideFromUtf8(temporaryName(attempt));
    // Shared for deleting, so that the open file can take the name.
    file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) {
      return FailWithLastError();
    }
  }
  if (file == INVALID_HANDLE_VALUE) return FailWithLastError();
  auto fail = [&temporary, file]() {
    const DWORD error = ::GetLastError();
    ::CloseHandle(file);
    ::DeleteFileW(temporary.c_str());
    errno = ErrnoFromSystemError(error);
    return false;
  };
  // Held until the rename, so that another save's clean-up never takes this
  // file for a leftover.
  (void)TryLockAsWriter(file);
  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!::WriteFile(file, data, chunk, &written, nullptr)) return fail();
    if (written == 0) {
      ::SetLastError(ERROR_HANDLE_DISK_FULL);
      return fail();
    }
    data += written;
    left -= written;
  }
  if (!::FlushFileBuffers(file)) return fail();
  if (!::MoveFileExW(temporary.c_str(), WideFromUtf8(replaced).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return fail();
  }
  ::CloseHandle(file);
  return true;
}

bool WriteProtected(const std::string& replaced) {
  const DWORD attributes = ::GetFileAttributesW(WideFromUtf8(replaced).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// MOVEFILE_WRITE_THROUGH has made the rename durable already.
void SyncFolder(const std::string& /*folder*/) {}

}  // namespace velnor::atomic_replace
