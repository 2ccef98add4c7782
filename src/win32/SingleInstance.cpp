#include "win32/SingleInstance.h"

#include <windows.h>

#include <string>

#include "common/WideText.h"
#include "program/DialogTexts.h"

namespace velnor {

SingleInstance::~SingleInstance() { Release(); }

SingleInstance::Result SingleInstance::TryAcquire() {
  Release();
  HANDLE mutex = CreateMutexW(nullptr, FALSE, kSingleInstanceName);
  const DWORD error = GetLastError();
  if (mutex == nullptr) {
    // A name that exists but may not be opened is held by another copy
    // all the same.
    return error == ERROR_ACCESS_DENIED ? Result::Busy : Result::Unavailable;
  }
  if (error == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return Result::Busy;
  }
  mutex_ = mutex;
  return Result::Acquired;
}

void SingleInstance::Release() {
  if (mutex_ == nullptr) return;
  CloseHandle(static_cast<HANDLE>(mutex_));
  mutex_ = nullptr;
}

namespace {

// Not every system honours MB_TOPMOST for a box without an owner (Wine
// leaves it among the normal windows): the box is put on top as it comes up.
LRESULT CALLBACK PutOnTop(int code, WPARAM window, LPARAM details) {
  if (code == HCBT_ACTIVATE) {
    SetWindowPos(reinterpret_cast<HWND>(window), HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  return CallNextHookEx(nullptr, code, window, details);
}

}  // namespace

void ShowAlreadyRunning(UserLanguage language) {
  const std::wstring text = WideFromUtf8(DialogTextOf(DialogText::AlreadyRunning, language));
  const std::wstring title = WideFromUtf8(DialogTextOf(DialogText::WarningTitle, language));
  HHOOK hook = SetWindowsHookExW(WH_CBT, PutOnTop, nullptr, GetCurrentThreadId());
  MessageBoxW(nullptr, text.c_str(), title.c_str(),
              MB_OK | MB_ICONWARNING | MB_TOPMOST | MB_SETFOREGROUND);
  if (hook != nullptr) UnhookWindowsHookEx(hook);
}

}  // namespace velnor
