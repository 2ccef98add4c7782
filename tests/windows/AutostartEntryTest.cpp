// The start at logon on Windows, run through Wine: the Run value under the
// user's own key, read back as the system's shell reads it, and the
// machine-wide value of the earlier program cleaned up where the user may.
// HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE of the test process are pointed
// at keys of the test's own, so that the prefix's real Run keys stay as
// they are.

#include <gtest/gtest.h>
#include <windows.h>

#include <sddl.h>

#include <optional>
#include <string>
#include <vector>

#include "settings/AutostartEntry.h"
#include "settings/SettingsErrors.h"

namespace velnor {
namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kValueName[] = L"VelnorTool";

class AutostartEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = L"Software\\VelnorTOOL-test-" + std::to_wstring(::GetCurrentProcessId());
    ::RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
    for (auto [name, key] : {std::pair{L"\\user", &user_}, std::pair{L"\\machine", &machine_}}) {
      ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, (root_ + name).c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, key, nullptr),
                ERROR_SUCCESS);
    }
    ASSERT_EQ(::RegOverridePredefKey(HKEY_CURRENT_USER, user_), ERROR_SUCCESS);
    ASSERT_EQ(::RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine_), ERROR_SUCCESS);
  }
  void TearDown() override {
    ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    ::RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    // Keys locked by a test are opened up again (the owner may) so that
    // the whole tree goes.
    for (HKEY hive : {user_, machine_}) {
      HKEY run = nullptr;
      if (::RegOpenKeyExW(hive, kRunKey, 0, WRITE_DAC, &run) == ERROR_SUCCESS) {
        SetAccess(run, L"D:(A;;KA;;;WD)");
        ::RegCloseKey(run);
      }
      ::RegCloseKey(hive);
    }
    ::RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
  }

  // The Run value under the stand-in `hive`, as a string value; none when
  // it is not there.
  static std::optional<std::wstring> RunValue(HKEY hive) {
    std::vector<wchar_t> data(1024);
    DWORD bytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    if (::RegGetValueW(hive, kRunKey, kValueName, RRF_RT_REG_SZ, nullptr, data.data(), &bytes) !=
        ERROR_SUCCESS) {
      return std::nullopt;
    }
    return std::wstring(data.data());
  }
  static void PutRunValue(HKEY hive, const std::wstring& command) {
    ASSERT_EQ(::RegSetKeyValueW(hive, kRunKey, kValueName, REG_SZ, command.c_str(),
                                static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
  // Gives the Run key under `hive` the access list `sddl`.
  static void SetAccess(HKEY key, const wchar_t* sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1,
                                                                       &descriptor, nullptr));
    EXPECT_EQ(::RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor), ERROR_SUCCESS);
    ::LocalFree(descriptor);
  }
  // The Run key under `hive` may be read by everyone, changed by no one.
  static void MakeRunKeyReadOnly(HKEY hive) {
    HKEY run = nullptr;
    ASSERT_EQ(
        ::RegCreateKeyExW(hive, kRunKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &run, nullptr),
        ERROR_SUCCESS);
    SetAccess(run, L"D:(A;;KR;;;WD)");
    ::RegCloseKey(run);
    HKEY writable = nullptr;
    ASSERT_NE(::RegOpenKeyExW(hive, kRunKey, 0, KEY_SET_VALUE, &writable), ERROR_SUCCESS)
        << "the system does not enforce the key's access list";
  }

  std::wstring root_;
  HKEY user_ = nullptr;
  HKEY machine_ = nullptr;
};

// Written as one quoted argument in the system's spelling, so that spaces
// and Japanese folder names reach the shell whole; removed, and removed
// again without complaint.
TEST_F(AutostartEntryTest, WrittenQuotedReadBackAndRemoved) {
  const struct {
    const char8_t* exeName;
    const wchar_t* command;
  } cases[] = {
      {u8"C:/Tools/VelnorTOOL.exe", L"\"C:\\Tools\\VelnorTOOL.exe\""},
      {u8"C:/Users/山田 太郎/ベルノア ツール/VelnorTOOL.exe",
       L"\"C:\\Users\\\x5C71\x7530 \x592A\x90CE\\\x30D9\x30EB\x30CE\x30A2 "
       L"\x30C4\x30FC\x30EB\\VelnorTOOL.exe\""},
      {u8"//server/share/a;b,c%PATH%/VelnorTOOL.exe",
       L"\"\\\\server\\share\\a;b,c%PATH%\\VelnorTOOL.exe\""},
  };
  for (const auto& c : cases) {
    const std::string exeName(reinterpret_cast<const char*>(c.exeName));
    SCOPED_TRACE(exeName);
    WriteAutostartEntry(exeName);
    EXPECT_EQ(RunValue(user_), std::wstring(c.command));
    EXPECT_EQ(RunValue(machine_), std::nullopt);
    RemoveAutostartEntry();
    EXPECT_EQ(RunValue(user_), std::nullopt);
    EXPECT_NO_THROW(RemoveAutostartEntry());
  }
}

// The earlier program's machine-wide value goes whether the box is saved
// ticked or unticked: ticked, it would start a second copy at logon.
TEST_F(AutostartEntryTest, MachineWideValueGoesEitherWay) {
  PutRunValue(machine_, L"C:\\Old\\VelnorTOOL.exe");
  WriteAutostartEntry("C:/Tools/VelnorTOOL.exe");
  EXPECT_EQ(RunValue(user_), L"\"C:\\Tools\\VelnorTOOL.exe\"");
  EXPECT_EQ(RunValue(machine_), std::nullopt);

  PutRunValue(machine_, L"C:\\Old\\VelnorTOOL.exe");
  RemoveAutostartEntry();
  EXPECT_EQ(RunValue(user_), std::nullopt);
  EXPECT_EQ(RunValue(machine_), std::nullopt);
}

// Without the rights to change the machine-wide key (a user who is no
// administrator), the user's own value is still written and removed, and
// nothing is reported.
TEST_F(AutostartEntryTest, MachineWideKeyThatMayNotBeChangedIsNoError) {
  PutRunValue(machine_, L"C:\\Old\\VelnorTOOL.exe");
  MakeRunKeyReadOnly(machine_);
  EXPECT_NO_THROW(WriteAutostartEntry("C:/Tools/VelnorTOOL.exe"));
  EXPECT_EQ(RunValue(user_), L"\"C:\\Tools\\VelnorTOOL.exe\"");
  EXPECT_NO_THROW(RemoveAutostartEntry());
  EXPECT_EQ(RunValue(user_), std::nullopt);
  EXPECT_EQ(RunValue(machine_), L"C:\\Old\\VelnorTOOL.exe");
}

// A user's own Run key that refuses the value: the ticked box would do
// nothing, so the save says so.
TEST_F(AutostartEntryTest, RefusedWriteRaises) {
  MakeRunKeyReadOnly(user_);
  EXPECT_THROW(WriteAutostartEntry("C:/Tools/VelnorTOOL.exe"), EAutostartWriteError);
  EXPECT_EQ(RunValue(user_), std::nullopt);
  EXPECT_NO_THROW(RemoveAutostartEntry());
}

}  // namespace
}  // namespace velnor
