// Resident mode driven through its Windows front end under Wine: the tray
// icon, the menu, the global keys and the timers as the system sees them,
// with the screen and the settings window faked.

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <string>
#include <vector>

#include "common/WideText.h"
#include "platform/win32/Win32HotKeySource.h"
#include "program/ResidentMode.h"
#include "program/ResidentTexts.h"
#include "support/FakeScreenSource.h"
#include "support/FakeWindowLink.h"
#include "win32/Win32ResidentFrontEnd.h"

namespace velnor {
namespace {

using FakeWindow = test::FakeWindowLink;

// Handles the messages waiting now.
void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Handles messages until `done` holds; gives up after a generous while, so
// that a timer that never fires fails the test instead of hanging it.
template <typename Done>
bool PumpUntil(Done done) {
  const ULONGLONG start = GetTickCount64();
  while (!done()) {
    if (GetTickCount64() - start > 20000) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    Pump();
  }
  return true;
}

// Whether the tray holds an icon for (window, 1): only then may it be changed.
bool TrayHasIcon(HWND window) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window;
  data.uID = 1;
  data.uFlags = NIF_TIP;
  return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

std::wstring MenuText(HMENU menu, int position) {
  wchar_t text[128] = {};
  GetMenuStringW(menu, static_cast<UINT>(position), text, 128, MF_BYPOSITION);
  return text;
}

bool Checked(HMENU menu, UINT command) {
  return (GetMenuState(menu, command, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

class ResidentFrontEnd : public ::testing::Test {
 protected:
  ResidentFrontEnd()
      : settings(CreateWindowExW(0, L"STATIC", L"settings", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr)),
        front(settings, GetModuleHandleW(nullptr), UserLanguage::English),
        keys(GetModuleHandleW(nullptr)),
        mode(screen, front, &window, &keys, UserLanguage::English) {
    front.Attach(mode);
    window.mode = &mode;
    // Shots succeed without writing a file.
    screen.root = Bitmap(64, 48, PixelFormat::Xrgb32());
    mode.Job().Snapshot.SaveFormat = SaveFormat::None;
  }
  ~ResidentFrontEnd() override {
    mode.SetResident(false);
    DestroyWindow(settings);
  }

  // The key's registration under its atom, as WM_HOTKEY names it.
  static WPARAM KeyId(const wchar_t* atomName) { return GlobalFindAtomW(atomName); }

  HWND settings;
  test::FakeScreenSource screen;
  FakeWindow window;
  Win32ResidentFrontEnd front;
  Win32HotKeySource keys;
  ResidentMode mode;
};

TEST_F(ResidentFrontEnd, EnteringAndLeavingPutsTheIconAndTheKeysInPlaceAndBack) {
  const bool tray = front.HasTray();
  mode.SetResident(true);
  Pump();
  EXPECT_EQ(front.IconInTray(), tray);
  EXPECT_EQ(TrayHasIcon(front.Handle()), tray);
  EXPECT_EQ(front.ToolTip(), L"VelnorTOOL");
  // With a tray the window goes; without one it waits minimised.
  EXPECT_FALSE(IsWindowVisible(settings) && !IsIconic(settings));
  EXPECT_TRUE(keys.KeyHeld(HotKey::WholeScreen));
  EXPECT_TRUE(keys.KeyHeld(HotKey::ActiveWindow));
  // The keys are this program's now: another window cannot have them.
  EXPECT_FALSE(RegisterHotKey(settings, 1, 0, VK_SNAPSHOT));
  EXPECT_FALSE(RegisterHotKey(settings, 2, MOD_ALT, VK_SNAPSHOT));

  mode.SetResident(false);
  Pump();
  EXPECT_FALSE(front.IconInTray());
  EXPECT_FALSE(TrayHasIcon(front.Handle()));
  EXPECT_TRUE(IsWindowVisible(settings));
  EXPECT_FALSE(IsIconic(settings));
  EXPECT_FALSE(keys.KeyHeld(HotKey::WholeScreen));
  EXPECT_TRUE(RegisterHotKey(settings, 1, 0, VK_SNAPSHOT));
  EXPECT_TRUE(RegisterHotKey(settings, 2, MOD_ALT, VK_SNAPSHOT));
  UnregisterHotKey(settings, 1);
  UnregisterHotKey(settings, 2);
}

TEST_F(ResidentFrontEnd, IconShowsTheShotAndComesBackWithTheTaskbar) {
  if (!front.HasTray()) GTEST_SKIP() << "no tray in this session";
  mode.SetResident(true);
  // The capture icon while the grab runs, the program's own after it.
  std::vector<TrayIconKind> atGrab;
  screen.onGrab = [&] { atGrab.push_back(front.IconKind()); };
  PostMessageW(keys.Handle(), WM_HOTKEY, KeyId(L"GetScreenShot_Full"), MAKELPARAM(0, VK_SNAPSHOT));
  Pump();
  EXPECT_EQ(atGrab, std::vector<TrayIconKind>{TrayIconKind::Capture});
  EXPECT_EQ(front.IconKind(), TrayIconKind::Program);

  // A restarted taskbar has lost the icon and says so to every top-level
  // window: the icon goes back in. Out of resident mode it stays out.
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = front.Handle();
  data.uID = 1;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
  const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
  for (const bool resident : {true, false}) {
    SCOPED_TRACE(resident);
    mode.SetResident(resident);
    if (resident) Shell_NotifyIconW(NIM_DELETE, &data);
    PostMessageW(front.Handle(), taskbarCreated, 0, 0);
    Pump();
    EXPECT_EQ(TrayHasIcon(front.Handle()), resident);
    EXPECT_EQ(front.IconInTray(), resident);
  }
}

// The tray's picture is drawn for the tray's size at the primary screen's
// DPI, and drawn anew when that screen's scale changes.
TEST_F(ResidentFrontEnd, TheIconTakesTheTraySizeOfTheScreensDpi) {
  const auto width = [&] {
    ICONINFO info{};
    if (GetIconInfo(front.Icon(), &info) == FALSE) return 0;
    BITMAP picture{};
    GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof picture, &picture);
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return static_cast<int>(picture.bmWidth);
  };
  using MetricForDpi = int WINAPI(int, UINT);
  auto* const metricForDpi = reinterpret_cast<MetricForDpi*>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetSystemMetricsForDpi")));
  if (metricForDpi == nullptr) GTEST_SKIP() << "no measures per DPI on this system";
  mode.SetResident(true);
  Pump();
  EXPECT_EQ(width(), GetSystemMetrics(SM_CXSMICON));
  for (const int dpi : {144, 96}) {
    SCOPED_TRACE(dpi);
    SendMessageW(front.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), 0);
    EXPECT_EQ(width(), metricForDpi(SM_CXSMICON, static_cast<UINT>(dpi)));
  }
  EXPECT_NE(metricForDpi(SM_CXSMICON, 144), metricForDpi(SM_CXSMICON, 96));
  EXPECT_EQ(front.IconInTray(), front.HasTray());
}

TEST_F(ResidentFrontEnd, MenuHasItsItemsTheDefaultAndMarksThatFollowTheWindow) {
  HMENU menu = front.Menu();
  const std::vector<std::wstring> texts = {
      WideFromUtf8(ResidentTextOf(UserLanguage::English, ResidentText::MenuSettings)),
      WideFromUtf8(ResidentTextOf(UserLanguage::English, ResidentText::MenuCapture)),
      L"",
      WideFromUtf8(ResidentTextOf(UserLanguage::English, ResidentText::MenuCursor)),
      WideFromUtf8(ResidentTextOf(UserLanguage::English, ResidentText::MenuIntervalShots)),
      L"",
      WideFromUtf8(ResidentTextOf(UserLanguage::English, ResidentText::MenuExit)),
  };
  ASSERT_EQ(GetMenuItemCount(menu), static_cast<int>(texts.size()));
  for (int position = 0; position < static_cast<int>(texts.size()); ++position) {
    SCOPED_TRACE(position);
    const bool separator =
        (GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & MF_SEPARATOR) != 0;
    EXPECT_EQ(separator, texts[static_cast<std::size_t>(position)].empty());
    if (!separator) {
      EXPECT_EQ(MenuText(menu, position), texts[static_cast<std::size_t>(position)]);
    }
  }
  // The settings item is the default one, which the menu draws bold.
  EXPECT_EQ(GetMenuDefaultItem(menu, FALSE, 0), Win32ResidentFrontEnd::kMenuSettings);
  MENUITEMINFOW item{};
  item.cbSize = sizeof item;
  item.fMask = MIIM_STATE;
  GetMenuItemInfoW(menu, Win32ResidentFrontEnd::kMenuSettings, FALSE, &item);
  EXPECT_NE(item.fState & MFS_DEFAULT, 0U);

  // The marks follow the window's check boxes, and a click on an item (its
  // command to the hidden window) switches option and mark together.
  window.SetCursorOption(true);
  mode.SetResident(true);
  EXPECT_TRUE(Checked(menu, Win32ResidentFrontEnd::kMenuCursor));
  EXPECT_FALSE(Checked(menu, Win32ResidentFrontEnd::kMenuIntervalShots));
  struct Click {
    UINT command;
    bool cursor;
    bool interval;
  };
  const Click clicks[] = {
      {Win32ResidentFrontEnd::kMenuCursor, false, false},
      {Win32ResidentFrontEnd::kMenuIntervalShots, false, true},
      {Win32ResidentFrontEnd::kMenuCursor, true, true},
      {Win32ResidentFrontEnd::kMenuIntervalShots, true, false},
  };
  for (const Click& click : clicks) {
    SCOPED_TRACE(click.command);
    PostMessageW(front.Handle(), WM_COMMAND, click.command, 0);
    Pump();
    EXPECT_EQ(window.cursor, click.cursor);
    EXPECT_EQ(window.interval, click.interval);
    EXPECT_EQ(Checked(menu, Win32ResidentFrontEnd::kMenuCursor), click.cursor);
    EXPECT_EQ(Checked(menu, Win32ResidentFrontEnd::kMenuIntervalShots), click.interval);
  }
  EXPECT_TRUE(screen.shots.empty());

  // The capture item takes the whole screen; the settings item ends
  // resident mode.
  PostMessageW(front.Handle(), WM_COMMAND, Win32ResidentFrontEnd::kMenuCapture, 0);
  Pump();
  EXPECT_EQ(screen.shots, std::vector<std::string>{"full"});
  PostMessageW(front.Handle(), WM_COMMAND, Win32ResidentFrontEnd::kMenuSettings, 0);
  Pump();
  EXPECT_FALSE(mode.IsResident());
}

TEST_F(ResidentFrontEnd, HotKeyMessagesTakeShots) {
  mode.SetResident(true);
  struct Press {
    const wchar_t* atomName;
    const char* shot;
  };
  const Press presses[] = {{L"GetScreenShot_Full", "full"}, {L"GetScreenShot_Active", "active"}};
  for (const Press& press : presses) {
    SCOPED_TRACE(press.shot);
    const WPARAM id = KeyId(press.atomName);
    ASSERT_NE(id, 0U);
    screen.shots.clear();
    PostMessageW(keys.Handle(), WM_HOTKEY, id, MAKELPARAM(0, VK_SNAPSHOT));
    Pump();
    EXPECT_EQ(screen.shots, std::vector<std::string>{press.shot});
  }
  // Out of resident mode the keys are given back: a late message of theirs
  // takes nothing.
  const WPARAM id = KeyId(L"GetScreenShot_Full");
  mode.SetResident(false);
  screen.shots.clear();
  PostMessageW(keys.Handle(), WM_HOTKEY, id, MAKELPARAM(0, VK_SNAPSHOT));
  Pump();
  EXPECT_TRUE(screen.shots.empty());
}

TEST_F(ResidentFrontEnd, KeyAnotherProgramHoldsIsReportedAndTriedAgain) {
  ASSERT_TRUE(RegisterHotKey(settings, 7, 0, VK_SNAPSHOT));
  mode.SetResident(true);
  EXPECT_FALSE(keys.KeyHeld(HotKey::WholeScreen));
  EXPECT_TRUE(keys.KeyHeld(HotKey::ActiveWindow));
  EXPECT_TRUE(mode.TakenKeysMessageDue());
  EXPECT_EQ(Utf8FromWide(front.ToolTip()),
            ResidentTextOf(UserLanguage::English, ResidentText::KeysTakenToolTip, {"Print"}));

  // Given back by its holder, the key is this program's at the next retry.
  UnregisterHotKey(settings, 7);
  ASSERT_TRUE(PumpUntil([&] { return keys.KeyHeld(HotKey::WholeScreen); }));
  EXPECT_FALSE(mode.TakenKeysMessageDue());
  EXPECT_EQ(front.ToolTip(), L"VelnorTOOL");
}

// The user's registry as the test writes it: the process's
// HKEY_CURRENT_USER points at a key of the test's own while this lives.
class TestUserHive {
 public:
  TestUserHive() {
    root_ = L"Software\\VelnorTOOL-test-hive-" + std::to_wstring(GetCurrentProcessId());
    RegCreateKeyExW(HKEY_CURRENT_USER, root_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                    &hive_, nullptr);
    RegOverridePredefKey(HKEY_CURRENT_USER, hive_);
  }
  ~TestUserHive() {
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(hive_);
    RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
  }
  TestUserHive(const TestUserHive&) = delete;
  TestUserHive& operator=(const TestUserHive&) = delete;

  bool Made() const { return hive_ != nullptr; }
  // The keyboard setting's value as `type` with `data`; none: removed.
  void PutKeyboardValue(DWORD type, const void* data, DWORD size) {
    HKEY keyboard = nullptr;
    RegCreateKeyExW(hive_, L"Control Panel\\Keyboard", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                    &keyboard, nullptr);
    if (data == nullptr) {
      RegDeleteValueW(keyboard, L"PrintScreenKeyForSnippingEnabled");
    } else {
      RegSetValueExW(keyboard, L"PrintScreenKeyForSnippingEnabled", 0, type,
                     static_cast<const BYTE*>(data), size);
    }
    RegCloseKey(keyboard);
  }

 private:
  std::wstring root_;
  HKEY hive_ = nullptr;
};

// Windows 11 opens its own screen capture with Print Screen when the
// user's keyboard setting is 1 (a DWORD); the key it then holds is told as
// the system's, with the place of the setting.
TEST_F(ResidentFrontEnd, APrintKeyWindowsKeepsNamesItsKeyboardSetting) {
  TestUserHive hive;
  ASSERT_TRUE(hive.Made());
  const DWORD one = 1;
  const DWORD zero = 0;
  const wchar_t text[] = L"1";
  struct Case {
    const char* name;
    DWORD type;
    const void* data;
    DWORD size;
    bool keeps;
  };
  const Case cases[] = {
      {"none", REG_DWORD, nullptr, 0, false},
      {"DWORD 0", REG_DWORD, &zero, sizeof zero, false},
      {"DWORD 1", REG_DWORD, &one, sizeof one, true},
      {"the text 1", REG_SZ, text, sizeof text, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hive.PutKeyboardValue(c.type, c.data, c.size);
    EXPECT_EQ(keys.SystemKeepsPrintKey(), c.keeps);
  }

  // The system's capture holding the key, as another registration would.
  hive.PutKeyboardValue(REG_DWORD, &one, sizeof one);
  ASSERT_TRUE(RegisterHotKey(settings, 7, 0, VK_SNAPSHOT));
  mode.SetResident(true);
  EXPECT_FALSE(keys.KeyHeld(HotKey::WholeScreen));
  EXPECT_TRUE(mode.TakenKeysMessageDue());
  EXPECT_EQ(Utf8FromWide(front.ToolTip()),
            ResidentTextOf(UserLanguage::English, ResidentText::PrintKeptBySystemToolTip));
  mode.SetResident(false);
  UnregisterHotKey(settings, 7);
}

TEST_F(ResidentFrontEnd, IntervalTimerTakesShotsWhileOn) {
  window.interval = true;
  mode.IntervalPeriodChanged(100);
  mode.SetResident(true);
  ASSERT_TRUE(PumpUntil([&] { return screen.shots.size() >= 3; }));
  EXPECT_EQ(screen.shots[0], "full");

  // Switched off from the menu, the timer takes no more.
  PostMessageW(front.Handle(), WM_COMMAND, Win32ResidentFrontEnd::kMenuIntervalShots, 0);
  Pump();
  const std::size_t taken = screen.shots.size();
  Sleep(400);
  Pump();
  EXPECT_EQ(screen.shots.size(), taken);
}

}  // namespace
}  // namespace velnor
