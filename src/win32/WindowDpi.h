#pragma once
// The DPI a window is drawn at and the system's measures at a DPI. The
// functions that tell them per screen are newer than the oldest systems the
// program starts on: they are looked up as it runs, and where the system
// lacks them the system-wide DPI and measures stand in.

#include <windows.h>

namespace velnor {

// A function of user32, or null where the system lacks it.
template <typename Function>
Function* NewerUserFunction(const char* name) {
  HMODULE user = GetModuleHandleW(L"user32.dll");
  FARPROC found = user == nullptr ? nullptr : GetProcAddress(user, name);
  return reinterpret_cast<Function*>(reinterpret_cast<void*>(found));
}

// The DPI of the screen `window` is on.
inline int WindowDpi(HWND window) {
  static auto* const dpiForWindow = NewerUserFunction<UINT WINAPI(HWND)>("GetDpiForWindow");
  int dpi = dpiForWindow == nullptr ? 0 : static_cast<int>(dpiForWindow(window));
  if (dpi <= 0) {
    HDC screen = GetDC(nullptr);
    dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
  }
  return dpi > 0 ? dpi : 96;
}

// The system's measure `index` (SM_...) at `dpi`.
inline int MetricAtDpi(int index, int dpi) {
  static auto* const metricForDpi =
      NewerUserFunction<int WINAPI(int, UINT)>("GetSystemMetricsForDpi");
  return metricForDpi == nullptr ? GetSystemMetrics(index)
                                 : metricForDpi(index, static_cast<UINT>(dpi));
}

}  // namespace velnor
