// Shows the folder picker for a look at it: in the given language (ja or
// en), for the given number of seconds, then cancels it. Prints the
// picker's rectangle on the screen once it shows, for a screenshot of it.
//   folder_picker_show ja|en SECONDS

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "win32/Win32FolderPicker.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: folder_picker_show ja|en SECONDS\n");
    return 2;
  }
  const bool japanese = std::strcmp(argv[1], "ja") == 0;
  const int seconds = std::atoi(argv[2]);
  std::thread watcher([&] {
    const wchar_t* title =
        japanese ? L"\u30D5\u30A9\u30EB\u30C0\u306E\u53C2\u7167" : L"Browse for Folder";
    HWND picker = nullptr;
    while ((picker = FindWindowW(nullptr, title)) == nullptr || IsWindowVisible(picker) == FALSE) {
      Sleep(50);
    }
    SetWindowPos(picker, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
    Sleep(1000);  // the tree fills after the dialog shows
    RECT place;
    GetWindowRect(picker, &place);
    std::printf("%ld %ld %ld %ld\n", place.left, place.top, place.right - place.left,
                place.bottom - place.top);
    std::fflush(stdout);
    Sleep(static_cast<DWORD>(seconds) * 1000U);
    PostMessageW(picker, WM_COMMAND, IDCANCEL, 0);
  });
  velnor::Win32FolderPicker picker(japanese ? velnor::UserLanguage::Japanese
                                            : velnor::UserLanguage::English);
  picker.Pick(nullptr);
  watcher.join();
  return 0;
}
