// The folder picker under Wine: the shell's folder tree with the program's
// caption and prompt in the user's language; OK gives the selected folder in
// the program's spelling, Cancel gives nothing, and the next showing opens
// at the folder chosen last.

#include "win32/Win32FolderPicker.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "common/WideText.h"

namespace velnor {
namespace {

struct Seen {
  HWND dialog = nullptr;
  bool prompt = false;
  std::wstring cancel;
};

// Waits on a thread of its own for the picker titled `title`, lets `act`
// work on it, then presses `button`; returns what Pick gave and what the
// thread saw of the dialog.
std::optional<std::string> PickWith(Win32FolderPicker& picker, const wchar_t* title,
                                    const wchar_t* prompt, int button,
                                    const std::function<void(HWND)>& act, Seen& seen) {
  std::thread user([&] {
    for (int tries = 0; tries < 400 && seen.dialog == nullptr; ++tries) {
      Sleep(25);
      seen.dialog = FindWindowW(nullptr, title);
    }
    if (seen.dialog == nullptr) return;
    // Found while the picker is still being made up: the tree fills and the
    // last choice is selected before it shows.
    for (int tries = 0; tries < 400 && IsWindowVisible(seen.dialog) == FALSE; ++tries) Sleep(25);
    Sleep(200);
    struct Search {
      const wchar_t* prompt;
      bool found;
    } search{prompt, false};
    EnumChildWindows(
        seen.dialog,
        [](HWND child, LPARAM data) -> BOOL {
          auto* wanted = reinterpret_cast<Search*>(data);
          wchar_t text[256] = {};
          GetWindowTextW(child, text, 256);
          if (std::wstring(text) == wanted->prompt) wanted->found = true;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    seen.prompt = search.found;
    wchar_t cancel[64] = {};
    GetDlgItemTextW(seen.dialog, IDCANCEL, cancel, 64);
    seen.cancel = cancel;
    if (act) act(seen.dialog);
    PostMessageW(seen.dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
  });
  std::optional<std::string> result = picker.Pick(nullptr);
  user.join();
  return result;
}

std::wstring DesktopFolder() {
  wchar_t path[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, path);
  return path;
}

// A Japanese folder name, so that the path crosses the system's code page,
// in a parent folder new to this run: Wine's folder tree does not select a
// folder made after it had listed the folder's parent, and the system's
// temporary folder may have been listed by then.
std::wstring MakeTestFolder() {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring parent =
      std::wstring(temp) + L"velnor-picker-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(parent.c_str(), nullptr);
  std::wstring folder = parent + L"\\\u64AE\u5F71\u30D5\u30A9\u30EB\u30C0";
  CreateDirectoryW(folder.c_str(), nullptr);
  wchar_t full[MAX_PATH] = {};
  GetLongPathNameW(folder.c_str(), full, MAX_PATH);
  return full;
}

// The text of the tree's selected item: the chosen folder's own name.
std::wstring SelectedName(HWND dialog) {
  const HWND tree = FindWindowExW(dialog, nullptr, L"SysTreeView32", nullptr);
  if (tree == nullptr) return {};
  TVITEMW item{};
  item.mask = TVIF_TEXT;
  item.hItem = TreeView_GetSelection(tree);
  wchar_t text[MAX_PATH] = {};
  item.pszText = text;
  item.cchTextMax = MAX_PATH;
  if (item.hItem == nullptr || TreeView_GetItem(tree, &item) == FALSE) return {};
  return text;
}

// Asked again until the tree shows the folder: on a busy machine the shell
// may still be filling the tree when the first request comes.
void Select(HWND dialog, const std::wstring& path) {
  const std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
  for (int tries = 0; tries < 100; ++tries) {
    SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(path.c_str()));
    if (SelectedName(dialog) == name) return;
    Sleep(100);
  }
}

TEST(FolderPicker, OkGivesTheFolderAndTheNextShowingOpensThere) {
  const std::wstring folder = MakeTestFolder();
  const std::string expected = PathFromWide(folder);
  ASSERT_NE(expected.find('/'), std::string::npos);
  Win32FolderPicker picker(UserLanguage::English);
  const wchar_t* title = L"Browse for Folder";
  const wchar_t* prompt = L"Choose the folder to save the screenshots in.";
  Seen seen;

  // First showing: the desktop is selected, and OK takes it at once.
  EXPECT_EQ(PickWith(picker, title, prompt, IDOK, nullptr, seen), PathFromWide(DesktopFolder()));
  ASSERT_NE(seen.dialog, nullptr) << "no picker with the program's caption";
  EXPECT_TRUE(seen.prompt) << "the prompt is missing";
  EXPECT_EQ(seen.cancel, L"Cancel");

  seen = {};
  EXPECT_EQ(PickWith(
                picker, title, prompt, IDOK, [&](HWND d) { Select(d, folder); }, seen),
            expected);
  // Escape leaves the picker open: the OK after it still gives the folder.
  seen = {};
  EXPECT_EQ(PickWith(
                picker, title, prompt, IDOK,
                [](HWND d) {
                  HWND focus = GetDlgItem(d, IDOK);
                  PostMessageW(focus, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
                  PostMessageW(focus, WM_CHAR, VK_ESCAPE, 0x00010001);
                  PostMessageW(focus, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0010001));
                },
                seen),
            expected);

  // Cancel gives nothing and leaves the last choice where it was.
  seen = {};
  EXPECT_EQ(PickWith(
                picker, title, prompt, IDCANCEL, [&](HWND d) { Select(d, DesktopFolder()); }, seen),
            std::nullopt);
  ASSERT_NE(seen.dialog, nullptr);
  seen = {};
  EXPECT_EQ(PickWith(picker, title, prompt, IDOK, nullptr, seen), expected);
  RemoveDirectoryW(folder.c_str());
  RemoveDirectoryW(folder.substr(0, folder.find_last_of(L"\\/")).c_str());
}

TEST(FolderPicker, SpeaksJapanese) {
  Win32FolderPicker picker(UserLanguage::Japanese);
  Seen seen;
  EXPECT_EQ(PickWith(picker, L"\u30D5\u30A9\u30EB\u30C0\u306E\u53C2\u7167",
                     L"\u4FDD\u5B58\u5148\u306E\u30D5\u30A9\u30EB\u30C0\u3092\u6307\u5B9A\u3057"
                     L"\u3066\u4E0B\u3055\u3044\u3002",
                     IDCANCEL, nullptr, seen),
            std::nullopt);
  ASSERT_NE(seen.dialog, nullptr) << "no picker with the Japanese caption";
  EXPECT_TRUE(seen.prompt) << "the Japanese prompt is missing";
  EXPECT_EQ(seen.cancel, L"\u30AD\u30E3\u30F3\u30BB\u30EB");
}

}  // namespace
}  // namespace velnor
