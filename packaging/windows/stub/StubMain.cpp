// STUB: stands in for the program until its own entry point is built.
#include <windows.h>

#include <cwchar>

namespace {

// Posts quit when the window is destroyed, which ends the message loop; every other message gets
// default handling.
LRESULT CALLBACK StubProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    ::PostQuitMessage(0);
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int show) {
  // A command line containing --version writes the version to standard output and exits without a
  // window; sizeof line - 1 leaves out the terminating null.
  if (std::wcsstr(commandLine, L"--version") != nullptr) {
    const char line[] = "VelnorTOOL " VELNOR_VERSION_TEXT "\n";
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), line, sizeof line - 1, &written, nullptr);
    return 0;
  }
  // With --quit the stub exits with 0 and opens nothing.
  if (std::wcsstr(commandLine, L"--quit") != nullptr) return 0;
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = StubProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = L"VelnorTOOLStub";
  ::RegisterClassW(&windowClass);
  const HWND window =
      ::CreateWindowW(L"VelnorTOOLStub", L"VelnorTOOL", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                      CW_USEDEFAULT, 320, 200, nullptr, nullptr, instance, nullptr);
  ::ShowWindow(window, show);
  MSG message;
  // GetMessageW returns 0 on WM_QUIT and -1 on error, and both stop the loop.
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return 0;
}
