// Shows the settings window for a look at it: in the given language (ja or
// en) with the given tab in front, at the screen's top-left corner, for the
// given number of seconds (0: until it is closed). Prints the window's
// rectangle on the screen once it shows, for a screenshot of it.
//   settings_window_show ja|en TAB [SECONDS]

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "win32/Win32SettingsWindow.h"

int main(int argc, char** argv) {
  using velnor::ControlId;
  if (argc < 3) {
    std::fprintf(stderr, "usage: settings_window_show ja|en TAB [SECONDS]\n");
    return 2;
  }
  const velnor::UserLanguage language = std::strcmp(argv[1], "ja") == 0
                                            ? velnor::UserLanguage::Japanese
                                            : velnor::UserLanguage::English;
  velnor::Win32SettingsWindow window(GetModuleHandleW(nullptr), language);
  window.ChooseTab(std::atoi(argv[2]));
  HWND form = window.Handle(ControlId::Form);
  SetWindowPos(form, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  UpdateWindow(form);
  RECT place;
  GetWindowRect(form, &place);
  std::printf("%ld %ld %ld %ld\n", place.left, place.top, place.right - place.left,
              place.bottom - place.top);
  std::fflush(stdout);
  const int seconds = argc > 3 ? std::atoi(argv[3]) : 0;
  if (seconds > 0) SetTimer(nullptr, 0, static_cast<UINT>(seconds) * 1000U, nullptr);
  MSG message;
  while (IsWindow(form) != FALSE && GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_TIMER && message.hwnd == nullptr) break;
    if (window.TakeDialogKey(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
