/*
 * Windows helpers for the boundary between the program's UTF-8, "/"-separated strings and the
 * system's UTF-16 calls. Text conversion asks the system for the output length first and then
 * converts into a buffer of exactly that size. The failure helpers turn GetLastError into an errno
 * value and return false, so a failing path can end with return FailWithLastError().
 * TryLockAsWriter takes a one-byte lock that marks a file as being written.
 */
#include <windows.h>

#include <cerrno>

#include "common/WideText.h"

namespace velnor {

std::wstring WideFromUtf8(std::string_view text) {
  // A zero-length input is never handed to the conversion call.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // With no output buffer the call only counts UTF-16 units. The explicit size means no terminator
  // is counted or written. For example, "é" (2 bytes) gives a length of 1.
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // The same two passes in the other direction. A character outside the Basic Multilingual Plane
  // takes 2 UTF-16 units and becomes 4 UTF-8 bytes.
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

std::string PathFromWide(std::wstring_view path) {
  std::string text = Utf8FromWide(path);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return text;
}

std::string ShownPath(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

// Several codes fold into one errno value. Sharing and lock violations read as EACCES, and
// anything unlisted reads as EIO.
int ErrnoFromSystemError(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_PRIVILEGE_NOT_HELD:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_DIRECTORY:
    case ERROR_INVALID_NAME:
      return EINVAL;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    default:
      return EIO;
  }
}

bool TryLockAsWriter(void* handle) {
  OVERLAPPED range{};
  // OffsetHigh 0x40000000 with a zero low part puts the single locked byte at offset 2^62.
  // FAIL_IMMEDIATELY returns false rather than waiting when another handle holds it.
  range.OffsetHigh = 0x40000000u;
  return ::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                      &range) != 0;
}

bool FailWithLastError() {
  errno = ErrnoFromSystemError(::GetLastError());
  return false;
}

// The system reports a too-long component as "not found". For "C:/a/<300-character name>/b", errno
// ends as ENAMETOOLONG. Lengths are counted in UTF-16 units, so 200 three-byte characters (600
// bytes) still pass.
bool FailWithLastErrorFor(const std::string& path) {
  errno = ErrnoFromSystemError(::GetLastError());
  if (errno != ENOENT) return false;
  constexpr std::size_t kLongestName = 255;
  std::size_t start = 0;
  // The last component ends at path.size(), and start then moves past it and ends the loop. An
  // empty path checks one empty component.
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string::npos) end = path.size();
    if (WideFromUtf8(std::string_view(path).substr(start, end - start)).size() > kLongestName) {
      errno = ENAMETOOLONG;
      break;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace velnor
