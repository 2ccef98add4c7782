// The guard against a second copy under Wine: a copy that holds the name
// keeps another process out until it lets go or ends, and the second start's
// warning is kept on top with the Linux edition's words in the user's
// language.

#include "win32/SingleInstance.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "common/WideText.h"

namespace velnor {
namespace {

constexpr wchar_t kChildVariable[] = L"VELNOR_INSTANCE_CHILD";

// What the child process does with the guard, and the exit code by which it
// tells the test what it found.
enum class ChildAct { Report, TakeAndEnd };
constexpr UINT kChildExitBase = 40;

// Runs this test program again as the child case, which tries the guard in
// a process of its own; returns the result it saw.
SingleInstance::Result TryFromAnotherProcess(ChildAct act) {
  SetEnvironmentVariableW(kChildVariable, act == ChildAct::Report ? L"report" : L"take");
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command =
      L"\"" + std::wstring(self) + L"\" --gtest_filter=SingleInstanceChild.TriesTheGuard";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  EXPECT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process));
  SetEnvironmentVariableW(kChildVariable, nullptr);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_GE(code, kChildExitBase) << "the child ended without its answer";
  return static_cast<SingleInstance::Result>(code - kChildExitBase);
}

TEST(SingleInstanceChild, TriesTheGuard) {
  wchar_t act[16] = {};
  if (GetEnvironmentVariableW(kChildVariable, act, 16) == 0)
    GTEST_SKIP() << "run by the tests below";
  SingleInstance guard;
  const SingleInstance::Result result = guard.TryAcquire();
  // Ends without letting go: the system frees the name with the process.
  if (std::wstring(act) == L"take") ExitProcess(kChildExitBase + static_cast<UINT>(result));
  guard.Release();
  ExitProcess(kChildExitBase + static_cast<UINT>(result));
}

TEST(SingleInstance, AHolderKeepsOtherProcessesOutUntilItLetsGo) {
  SingleInstance first;
  ASSERT_EQ(first.TryAcquire(), SingleInstance::Result::Acquired);
  EXPECT_EQ(TryFromAnotherProcess(ChildAct::Report), SingleInstance::Result::Busy);
  // A second try within the holding process is refused too.
  SingleInstance second;
  EXPECT_EQ(second.TryAcquire(), SingleInstance::Result::Busy);
  first.Release();
  EXPECT_EQ(TryFromAnotherProcess(ChildAct::Report), SingleInstance::Result::Acquired);
  EXPECT_EQ(second.TryAcquire(), SingleInstance::Result::Acquired);
}

TEST(SingleInstance, ACopyThatEndsFreesTheName) {
  EXPECT_EQ(TryFromAnotherProcess(ChildAct::TakeAndEnd), SingleInstance::Result::Acquired);
  SingleInstance guard;
  EXPECT_EQ(guard.TryAcquire(), SingleInstance::Result::Acquired);
}

TEST(SingleInstance, TheEarlierProgramsPlainNameIsTheSameGuard) {
  // The earlier Windows program made its mutex without a namespace, which
  // is the session's own: each keeps the other out.
  HANDLE earlier = CreateMutexW(nullptr, FALSE, L"VelnoreTool");
  ASSERT_NE(earlier, nullptr);
  ASSERT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  SingleInstance guard;
  EXPECT_EQ(guard.TryAcquire(), SingleInstance::Result::Busy);
  CloseHandle(earlier);
  ASSERT_EQ(guard.TryAcquire(), SingleInstance::Result::Acquired);
  HANDLE later = CreateMutexW(nullptr, FALSE, L"VelnoreTool");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  CloseHandle(later);
}

std::wstring TextOf(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return text;
}

struct FoundBox {
  HWND box = nullptr;
  std::wstring message;
  LONG_PTR extendedStyle = 0;
};

TEST(SingleInstance, TheSecondStartsWarningIsOnTopInTheUsersLanguage) {
  struct Case {
    UserLanguage language;
    const wchar_t* title;
    const wchar_t* text;
  };
  const Case cases[] = {
      {UserLanguage::Japanese, L"\u8B66\u544A",
       L"\u65E2\u306BVelnoreTOOL\u304C\u8D77\u52D5\u3055\u308C\u3066\u3044\u307E\u3059"},
      {UserLanguage::English, L"Warning", L"VelnorTOOL is already running."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    FoundBox found;
    std::thread closer([&] {
      for (int tries = 0; tries < 400 && found.box == nullptr; ++tries) {
        Sleep(25);
        found.box = FindWindowW(L"#32770", c.title);
      }
      if (found.box == nullptr) return;
      // Found while the box is still being made up: wait until it is shown.
      for (int tries = 0; tries < 400 && IsWindowVisible(found.box) == FALSE; ++tries) Sleep(25);
      EnumChildWindows(
          found.box,
          [](HWND child, LPARAM data) -> BOOL {
            wchar_t kind[16] = {};
            GetClassNameW(child, kind, 16);
            const std::wstring text = TextOf(child);
            if (std::wstring(kind) == L"Static" && !text.empty()) {
              reinterpret_cast<FoundBox*>(data)->message = text;
            }
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&found));
      found.extendedStyle = GetWindowLongPtrW(found.box, GWL_EXSTYLE);
      PostMessageW(found.box, WM_COMMAND, IDOK, 0);
    });
    ShowAlreadyRunning(c.language);
    closer.join();
    ASSERT_NE(found.box, nullptr) << "no warning with that title";
    EXPECT_EQ(found.message, c.text);
    EXPECT_NE(found.extendedStyle & WS_EX_TOPMOST, 0);
  }
}

}  // namespace
}  // namespace velnor
