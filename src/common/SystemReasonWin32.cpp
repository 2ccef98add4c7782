#include <windows.h>

#include <cerrno>
#include <cstring>

#include "common/SystemReason.h"
#include "common/WideText.h"

namespace velnor {

namespace {

// The system's own message for the reasons a shot or a save meets, which
// Windows has in the languages installed; 0 where it has none.
DWORD SystemErrorFor(int errorNumber) {
  switch (errorNumber) {
    case ENOENT:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    case ENOSPC:
      return ERROR_DISK_FULL;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EROFS:
      return ERROR_WRITE_PROTECT;
    default:
      return 0;
  }
}

std::string SystemMessage(DWORD error, LANGID language) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, language, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0 || text == nullptr) return {};
  std::wstring_view message(text, length);
  // The system ends its messages with a full stop and a line break.
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L'.' || message.back() == L'\x3002')) {
    message.remove_suffix(1);
  }
  std::string result = Utf8FromWide(message);
  ::LocalFree(text);
  return result;
}

}  // namespace

std::string SystemReason(int errorNumber, UserLanguage language) {
  if (errorNumber == 0) return {};
  if (language == UserLanguage::Japanese) {
    if (const DWORD error = SystemErrorFor(errorNumber); error != 0) {
      std::string japanese =
          SystemMessage(error, MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN));
      if (!japanese.empty()) return japanese;
    }
  }
  // The C library's texts are English (and ASCII) whatever the system's
  // language is.
  const char* text = std::strerror(errorNumber);
  if (text == nullptr || *text == '\0') return "error " + std::to_string(errorNumber);
  return text;
}

}  // namespace velnor
