#include <windows.h>

#include <string>
#include <string_view>

#include "common/WideText.h"
#include "settings/AutostartEntry.h"
#include "settings/SettingsErrors.h"

namespace velnor {
namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kValueName[] = L"VelnorTool";

// An open registry key, closed when it goes.
class RegistryKey {
 public:
  RegistryKey() = default;
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  ~RegistryKey() {
    if (key_ != nullptr) ::RegCloseKey(key_);
  }
  HKEY* Receive() { return &key_; }
  [[nodiscard]] HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// The earlier Windows program kept its value under the machine-wide Run
// key; left there it would start a second copy at every logon. It goes
// where this user may change that key; without administrator rights the
// key does not open for writing, and the value stays. Both registry views
// are cleaned: the earlier program was a 32-bit one, whose value 64-bit
// Windows keeps in the 32-bit view and still starts.
void RemoveMachineWideValue() {
  for (const REGSAM view : {REGSAM{KEY_WOW64_64KEY}, REGSAM{KEY_WOW64_32KEY}}) {
    RegistryKey key;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_SET_VALUE | view, key.Receive()) ==
        ERROR_SUCCESS) {
      ::RegDeleteValueW(key.Get(), kValueName);
    }
  }
}

}  // namespace

std::string AutostartEntryPath() {
  return "HKEY_CURRENT_USER\\" + Utf8FromWide(kRunKey) + "\\" + Utf8FromWide(kValueName);
}

void WriteAutostartEntry(std::string_view exeName) {
  // The user's own Run key is always the user's to write: a refusal there
  // means the program would not start at logon, which the user is told.
  const std::wstring command = WideFromUtf8(RunCommandText(exeName));
  const auto bytes = static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t));
  RegistryKey key;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, key.Receive(), nullptr) != ERROR_SUCCESS ||
      ::RegSetValueExW(key.Get(), kValueName, 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(command.c_str()), bytes) != ERROR_SUCCESS) {
    throw EAutostartWriteError(AutostartEntryPath());
  }
  RemoveMachineWideValue();
}

void RemoveAutostartEntry() {
  // A value that is not there, or a key that cannot be opened, leaves
  // nothing that starts the program: no error either way.
  ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kValueName);
  RemoveMachineWideValue();
}

}  // namespace velnor
