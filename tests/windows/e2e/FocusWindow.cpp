// A plain Wine window for the end-to-end tests: Wine hands the global keys
// to its programs only while one of its windows has the focus, and
// Alt+Print Screen needs a window to take. A still, one-coloured window
// without a caret keeps the screen unchanged between the program's shot and
// the test's own grab of the screen.
// Prints the window's rectangle as the system gives it ("LEFT TOP WIDTH
// HEIGHT") once it shows.
//   e2e_focus_window LEFT TOP WIDTH HEIGHT

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return 2;
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = Proc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  windowClass.hbrBackground = CreateSolidBrush(RGB(40, 110, 170));
  windowClass.lpszClassName = L"VelnorE2eFocus";
  RegisterClassW(&windowClass);
  HWND window =
      CreateWindowExW(0, L"VelnorE2eFocus", L"velnor-e2e-focus", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                      std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]),
                      std::atoi(argv[4]), nullptr, nullptr, windowClass.hInstance, nullptr);
  if (window == nullptr) return 1;
  UpdateWindow(window);
  RECT place;
  GetWindowRect(window, &place);
  std::printf("%ld %ld %ld %ld\n", place.left, place.top, place.right - place.left,
              place.bottom - place.top);
  std::fflush(stdout);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
