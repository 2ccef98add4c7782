#include "win32/Win32FolderPicker.h"

#include <windows.h>
// After windows.h, which they build on.
#include <objbase.h>
#include <shlobj.h>

#include <vector>

#include "common/WideText.h"
#include "win32/Win32DialogTexts.h"

namespace velnor {

namespace {

struct PickerState {
  std::wstring title;
  const std::wstring* start;
};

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

}  // namespace

std::optional<std::string> Win32FolderPicker::Pick(void* owner) {
  // The new-style tree needs the shell's objects on this thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const std::wstring prompt = WideFromUtf8(DialogTextOf(DialogText::FolderPickerPrompt, language_));
  PickerState state{WideFromUtf8(DialogTextOf(DialogText::FolderPickerTitle, language_)),
                    &lastChosen_};
  BROWSEINFOW info{};
  info.hwndOwner = static_cast<HWND>(owner);
  info.lpszTitle = prompt.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  info.lpfn = PickerEvent;
  info.lParam = reinterpret_cast<LPARAM>(&state);
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
  std::optional<std::string> result;
  if (chosen != nullptr) {
    const std::wstring path = PathOfItem(chosen);
    CoTaskMemFree(chosen);
    if (!path.empty()) {
      lastChosen_ = path;
      result = PathFromWide(path);
    }
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return result;
}

}  // namespace velnor
