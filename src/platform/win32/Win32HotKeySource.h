#pragma once
// The global keys on Windows: Print and Alt+Print as system hot keys
// (RegisterHotKey under the atoms "GetScreenShot_Full" and
// "GetScreenShot_Active") on a message-only window of their own, whose
// WM_HOTKEY messages become Pressed reports.

#include <windows.h>

#include "program/HotKeySource.h"

namespace velnor {

class Win32HotKeySource final : public HotKeySource {
 public:
  explicit Win32HotKeySource(HINSTANCE instance);
  ~Win32HotKeySource() override;
  Win32HotKeySource(const Win32HotKeySource&) = delete;
  Win32HotKeySource& operator=(const Win32HotKeySource&) = delete;

  // A key another program holds is reported as refused; a retry leaves a
  // key this program holds already alone.
  void Grab() override;
  void Ungrab() override;
  // Windows 11 opens its own screen capture with Print Screen when the
  // user's keyboard setting says so (HKCU\Control Panel\Keyboard,
  // PrintScreenKeyForSnippingEnabled = 1), and then holds the key.
  bool SystemKeepsPrintKey() const override;

  // The window the keys' messages come to.
  HWND Handle() const { return window_; }
  // Whether each key is registered to this program now.
  bool KeyHeld(HotKey key) const { return keys_[static_cast<int>(key)].held; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  struct Key {
    const wchar_t* atomName;
    UINT modifiers;
    ATOM id = 0;
    bool held = false;
  };

  HWND window_ = nullptr;
  Key keys_[2] = {{L"GetScreenShot_Full", 0}, {L"GetScreenShot_Active", MOD_ALT}};
};

}  // namespace velnor
