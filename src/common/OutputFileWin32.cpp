#include <windows.h>

#include <bcrypt.h>
#include <io.h>

#include <fcntl.h>
#include <cerrno>
#include <chrono>

#include "common/Errors.h"
#include "common/OutputFileSystem.h"
#include "common/WideText.h"

namespace velnor::output_file {

namespace {

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// Share modes that let the clean-up of other shots look at the file and
// let the file be renamed while it is open.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

std::uint64_t RandomWord() {
  std::uint64_t word = 0;
  if (BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&word), sizeof word,
                                       BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
    return word;
  }
  // The clock and the process are enough: CREATE_NEW settles any clash.
  const auto ticks =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return ticks ^ (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 40);
}

// NTFS, FAT and exFAT take 255 UTF-16 units in a name; as UTF-8 that is at
// least 255 bytes. Long paths (\\?\) are not used: MAX_PATH counts.
NameLimits LimitsFor(const std::string& /*folder*/) { return {255, MAX_PATH - 1}; }

int ReplaceRefusal(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(WideFromUtf8(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EISDIR;
  // A symbolic link or junction is never replaced, as on the other systems.
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return EEXIST;
  return 0;
}

bool NameTaken(const std::string& path) {
  return ::GetFileAttributesW(WideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

int CreateLocked(const std::string& path) {
  const HANDLE file = ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE | DELETE, kShareAll,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    FailWithLastErrorFor(path);
    return -1;
  }
  // Marks the file as being written, for the clean-up of other shots.
  (void)TryLockAsWriter(file);
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(file);
    errno = EMFILE;
  }
  return fd;
}

void WriteAll(int fd, const ByteStream::Piece* pieces, std::size_t count) {
  const HANDLE file = HandleOf(fd);
  for (std::size_t i = 0; i < count; ++i) {
    const auto* data = static_cast<const char*>(pieces[i].data);
    std::size_t left = pieces[i].size;
    while (left > 0) {
      const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
      DWORD written = 0;
      if (!::WriteFile(file, data, chunk, &written, nullptr)) {
        throw EWriteError(ErrnoFromSystemError(::GetLastError()));
      }
      if (written == 0) throw EWriteError(ENOSPC);
      data += written;
      left -= written;
    }
  }
}

int CloseKeepingLock(int fd) {
  // The data must be on its way before the name is given; the handle stays
  // open (and locked) until then, and is closed by CloseLockHolder.
  if (!::FlushFileBuffers(HandleOf(fd))) {
    const int error = ErrnoFromSystemError(::GetLastError());
    ::_close(fd);
    throw EWriteError(error);
  }
  return fd;
}

void CloseLockHolder(int holder) {
  if (holder >= 0) ::_close(holder);
}

void CloseQuietly(int fd) { ::_close(fd); }

bool Rename(const std::string& from, const std::string& to) {
  if (::MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING) != 0) {
    return true;
  }
  return FailWithLastErrorFor(to);
}

bool MoveWithoutReplacing(const std::string& from, const std::string& to) {
  // Without MOVEFILE_REPLACE_EXISTING the move fails where a name is taken.
  if (::MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(), 0) != 0) return true;
  return FailWithLastErrorFor(to);
}

void Remove(const std::string& path) { ::DeleteFileW(WideFromUtf8(path).c_str()); }

}  // namespace velnor::output_file
