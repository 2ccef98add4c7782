#include "win32/Win32FolderPicker.h"

#include <windows.h>
// After windows.h, which they build on.
#include <objbase.h>
#include <shlobj.h>

#include <vector>

#include "common/WideText.h"
#include "program/DialogTexts.h"
#include "win32/Win32Fonts.h"

namespace velnor {

namespace {

struct PickerState {
  std::wstring title;
  std::wstring cancel;
  const std::wstring* start;
  HFONT font;
};

// The settings window's face at 12 pixels, or the first Japanese interface
// font the system has: the shell's dialog font may lack the Japanese
// characters of the prompt.
HFONT PickerFont() {
  const std::wstring family = InstalledFamily(L"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF");
  HDC screen = GetDC(nullptr);
  const int height = MulDiv(12, GetDeviceCaps(screen, LOGPIXELSY), 96);
  ReleaseDC(nullptr, screen);
  return CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, family.c_str());
}

// The long-path form of the folder's path; empty for an item outside the
// file system (the computer, the network).
std::wstring PathOfItem(PCIDLIST_ABSOLUTE item) {
  std::vector<wchar_t> path(32768, L'\0');
  if (SHGetPathFromIDListEx(item, path.data(), static_cast<DWORD>(path.size()), GPFIDL_DEFAULT) ==
      FALSE) {
    return {};
  }
  return path.data();
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

int CALLBACK PickerEvent(HWND dialog, UINT event, LPARAM item, LPARAM data) {
  const auto* state = reinterpret_cast<const PickerState*>(data);
  if (event == BFFM_INITIALIZED) {
    SetWindowTextW(dialog, state->title.c_str());
    SetDlgItemTextW(dialog, IDCANCEL, state->cancel.c_str());
    if (state->font != nullptr) {
      EnumChildWindows(
          dialog,
          [](HWND child, LPARAM font) -> BOOL {
            SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
            return TRUE;
          },
          reinterpret_cast<LPARAM>(state->font));
    }
    if (!state->start->empty()) {
      SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE,
                   reinterpret_cast<LPARAM>(state->start->c_str()));
    }
  } else if (event == BFFM_SELCHANGED) {
    // OK only for a folder that exists now: a drive without a medium has
    // a path but no folder behind it.
    const std::wstring path = PathOfItem(reinterpret_cast<PCIDLIST_ABSOLUTE>(item));
    SendMessageW(dialog, BFFM_ENABLEOK, 0, (!path.empty() && IsFolder(path)) ? TRUE : FALSE);
  }
  return 0;
}

// Escape ends the picker in neither edition: only OK, Cancel and the close
// box do. The key is taken out of the picker's modal loop before the dialog
// sees it.
LRESULT CALLBACK SwallowEscape(int code, WPARAM removed, LPARAM details) {
  auto* message = reinterpret_cast<MSG*>(details);
  if (code == HC_ACTION &&
      (message->message == WM_KEYDOWN || message->message == WM_KEYUP ||
       message->message == WM_CHAR) &&
      message->wParam == VK_ESCAPE) {
    message->message = WM_NULL;
  }
  return CallNextHookEx(nullptr, code, removed, details);
}

}  // namespace

std::optional<std::string> Win32FolderPicker::Pick(void* owner) {
  // The new-style tree needs the shell's objects on this thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const std::wstring prompt = WideFromUtf8(DialogTextOf(DialogText::FolderPickerPrompt, language_));
  PickerState state{WideFromUtf8(DialogTextOf(DialogText::FolderPickerTitle, language_)),
                    WideFromUtf8(DialogTextOf(DialogText::FolderPickerCancel, language_)),
                    &lastChosen_, PickerFont()};
  BROWSEINFOW info{};
  info.hwndOwner = static_cast<HWND>(owner);
  info.lpszTitle = prompt.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;
  info.lpfn = PickerEvent;
  info.lParam = reinterpret_cast<LPARAM>(&state);
  HHOOK escape = SetWindowsHookExW(WH_GETMESSAGE, SwallowEscape, nullptr, GetCurrentThreadId());
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
  if (escape != nullptr) UnhookWindowsHookEx(escape);
  std::optional<std::string> result;
  if (chosen != nullptr) {
    const std::wstring path = PathOfItem(chosen);
    CoTaskMemFree(chosen);
    if (!path.empty()) {
      lastChosen_ = path;
      result = PathFromWide(path);
    }
  }
  if (state.font != nullptr) DeleteObject(state.font);
  if (SUCCEEDED(com)) CoUninitialize();
  return result;
}

}  // namespace velnor
