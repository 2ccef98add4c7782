/*
 * Windows version of the stale-temporary sweep. It walks the folder with FindFirstFileW and
 * FindNextFileW and judges age by the last-write time that the search reports. A stale file is
 * opened with DELETE access and passes the optional head test and TryLockAsWriter. It is then
 * marked for deletion through that same handle. It returns the earliest time a still-young
 * temporary becomes stale, or 0 when there is none or the search cannot start.
 */
#include <windows.h>

#include "common/StaleTemporaries.h"
#include "common/WideText.h"

namespace velnor {

namespace {

// 100-nanosecond ticks from 1601 to the Unix epoch.
constexpr std::uint64_t kEpochTicks = 116444736000000000ull;

// FILETIME counts 100-nanosecond ticks since 1601. The offset is subtracted and the rest divided
// down to seconds. For example, kEpochTicks + 25,000,000 gives 2, and any earlier time gives 0.
std::time_t UnixTime(const FILETIME& time) {
  const std::uint64_t ticks =
      (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  return ticks < kEpochTicks ? 0 : static_cast<std::time_t>((ticks - kEpochTicks) / 10000000u);
}

// ReadFile reads from the handle's current position, which is the start for a freshly opened
// handle. It reads at most 16 bytes, so a short file gives a short view.
bool HeadMatches(HANDLE file, const std::function<bool(std::string_view)>& startsLikeOurs) {
  char head[16];
  DWORD got = 0;
  if (!::ReadFile(file, head, sizeof head, &got, nullptr)) return false;
  return startsLikeOurs(std::string_view(head, got));
}

}  // namespace

std::time_t RemoveStaleTemporaries(const std::string& folder,
                                   const std::function<bool(std::string_view)>& isTemporaryName,
                                   const std::function<bool(std::string_view)>& startsLikeOurs) {
  const std::string base = folder.empty() ? std::string(".") : folder;
  const std::string prefix = base.back() == '/' || base.back() == '\\' ? base : base + "/";
  WIN32_FIND_DATAW entry{};
  const HANDLE search = ::FindFirstFileW(WideFromUtf8(prefix + "*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return 0;
  const std::time_t now = std::time(nullptr);
  std::time_t recheck = 0;
  do {
    // Only plain files: never a folder, a link or a junction.
    if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      continue;
    }
    const std::string name = Utf8FromWide(entry.cFileName);
    if (!isTemporaryName(name)) continue;
    // A time before 1970 maps to 0, so such a file counts as stale.
    const std::time_t written = UnixTime(entry.ftLastWriteTime);
    if (now - written <= kStaleTemporaryAge) {
      const std::time_t old = written + kStaleTemporaryAge + 1;
      if (recheck == 0 || old < recheck) recheck = old;
      continue;
    }
    const std::wstring path = WideFromUtf8(prefix + name);
    // The share flags leave other handles free to read, write or delete. DELETE access is what the
    // disposition call needs. FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather than its
    // target.
    const HANDLE file = ::CreateFileW(
        path.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) continue;
    // A file whose writer holds the lock byte is left alone, and so is one whose first bytes do
    // not match.
    if ((!startsLikeOurs || HeadMatches(file, startsLikeOurs)) && TryLockAsWriter(file)) {
      // Removed through the handle that was checked, not whatever took the
      // name since.
      FILE_DISPOSITION_INFO remove{};
      // The name goes once every handle to the file is closed. The call's result is not checked.
      remove.DeleteFile = TRUE;
      ::SetFileInformationByHandle(file, FileDispositionInfo, &remove, sizeof remove);
    }
    ::CloseHandle(file);
  } while (::FindNextFileW(search, &entry));
  ::FindClose(search);
  return recheck;
}

}  // namespace velnor
