/*
 * Registers Print and Alt+Print as system-wide hot keys on a hidden message-only window, and turns
 * their WM_HOTKEY messages into Pressed reports. The constructor creates the window and passes it
 * `this`, which WindowProc stores and reads back. Grab and Ungrab then register and release the
 * keys against that window. The destructor releases them before the window is destroyed.
 */
#include "platform/win32/Win32HotKeySource.h"

namespace velnor {

namespace {

constexpr wchar_t kWindowClass[] = L"VelnorTOOL.Keys";

}  // namespace

Win32HotKeySource::Win32HotKeySource(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kWindowClass;
  // A second source finds the class there already, which is fine.
  RegisterClassExW(&windowClass);
  // HWND_MESSAGE makes a window that never shows. `this` travels as the creation parameter so that
  // WindowProc can store it. If creation fails, window_ stays null, which the destructor checks.
  window_ = CreateWindowExW(0, kWindowClass, L"VelnorTOOL", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            instance, this);
}

Win32HotKeySource::~Win32HotKeySource() {
  Ungrab();
  if (window_ != nullptr) DestroyWindow(window_);
}

LRESULT CALLBACK Win32HotKeySource::WindowProc(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
  // Storing the creation pointer at WM_NCCREATE lets the messages after it find their source
  // through GWLP_USERDATA.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32HotKeySource*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Until CreateWindowExW returns, window_ is still null, so messages sent during creation fall to
  // the default handler.
  if (message != WM_HOTKEY || self == nullptr || self->window_ != window) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  for (int index = 0; index < 2; ++index) {
    // WM_HOTKEY's wParam is the id given to RegisterHotKey, here the key's atom. The loop index
    // doubles as the HotKey value, just as KeyHeld casts it back.
    if (self->keys_[index].held && wParam == static_cast<WPARAM>(self->keys_[index].id)) {
      self->Pressed(static_cast<HotKey>(index));
    }
  }
  return 0;
}

void Win32HotKeySource::Grab() {
  for (int index = 0; index < 2; ++index) {
    Key& key = keys_[index];
    if (key.held) continue;
    // A refused key keeps its atom, so a retry reuses it rather than adding another.
    if (key.id == 0) key.id = GlobalAddAtomW(key.atomName);
    if (key.id != 0 && RegisterHotKey(window_, key.id, key.modifiers, VK_SNAPSHOT) != FALSE) {
      key.held = true;
    } else {
      Refused(static_cast<HotKey>(index));
    }
  }
}

bool Win32HotKeySource::SystemKeepsPrintKey() const {
  DWORD value = 0;
  DWORD size = sizeof value;
  // The result is false when the value is missing, is not a DWORD, or holds anything but 1.
  return RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Keyboard",
                      L"PrintScreenKeyForSnippingEnabled", RRF_RT_REG_DWORD, nullptr, &value,
                      &size) == ERROR_SUCCESS &&
         value == 1;
}

// The destructor calls this before DestroyWindow, while the window the keys belong to still
// exists. Each atom is deleted and its id reset, so the next Grab adds it afresh.
void Win32HotKeySource::Ungrab() {
  for (Key& key : keys_) {
    if (key.held) UnregisterHotKey(window_, key.id);
    key.held = false;
    if (key.id != 0) GlobalDeleteAtom(key.id);
    key.id = 0;
  }
}

}  // namespace velnor
