#pragma once
// Resident mode's Windows side: a hidden window of its own owns the tray
// icon, its menu and the timers, and hands their messages to ResidentMode
// (the global keys are Win32HotKeySource's); the settings window is shown, hidden and
// minimised through its handle.

#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <functional>
#include <string>

#include "common/UserLanguage.h"
#include "program/ResidentFrontEnd.h"
#include "settings/SettingKeys.h"

namespace velnor {

class ResidentMode;

class Win32ResidentFrontEnd final : public ResidentFrontEnd {
 public:
  // The tray menu's commands, as WM_COMMAND reports them.
  enum MenuCommand : UINT {
    kMenuSettings = 1,
    kMenuCapture,
    kMenuCursor,
    kMenuIntervalShots,
    kMenuExit,
  };
  // The message the tray icon reports its mouse gestures with.
  static constexpr UINT kTrayMessage = WM_APP + 1;

  // `settingsWindow` is the settings window's frame; `instance` holds the
  // icons; `language` is the menu's.
  Win32ResidentFrontEnd(HWND settingsWindow, HINSTANCE instance, UserLanguage language);
  ~Win32ResidentFrontEnd() override;
  Win32ResidentFrontEnd(const Win32ResidentFrontEnd&) = delete;
  Win32ResidentFrontEnd& operator=(const Win32ResidentFrontEnd&) = delete;

  // ResidentMode is made with this front end, so it is introduced after.
  void Attach(ResidentMode& mode) { mode_ = &mode; }

  // The hidden window that receives the tray's and the timers' messages.
  HWND Handle() const { return window_; }
  HMENU Menu() const { return menu_; }
  // Whether the tray has the icon now, and which one it shows.
  bool IconInTray() const { return iconAdded_; }
  TrayIconKind IconKind() const { return iconKind_; }
  // The picture the tray shows, or would show.
  HICON Icon() const { return IconOf(iconKind_); }
  const std::wstring& ToolTip() const { return toolTip_; }

  // --- ResidentFrontEnd ---------------------------------------------------------
  void HideWindow() override;
  void MinimiseWindow() override;
  void ShowWindow() override;
  void CloseWindow() override;
  bool HasTray() override;
  void ShowTrayIcon() override;
  void HideTrayIcon() override;
  void SetTrayIcon(TrayIconKind icon) override;
  void SetToolTip(const std::string& text) override;
  void ShowTrayMessage(const std::string& text, TrayMessageKind kind) override;
  void PopUpMenu() override;
  void SetMenuMark(MenuMark mark, bool on) override;
  void StartTrayWatch() override;
  void StopTrayWatch() override;
  void StartIntervalTimer() override;
  void StopIntervalTimer() override;
  void SetIntervalPeriod(int milliseconds) override;
  void StartKeyRetry() override;
  void StopKeyRetry() override;
  void PrintLogLine(const std::string& text) override;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnTimer(UINT_PTR id);
  void OnCommand(UINT command);
  // NIM_ADD with the version that reports gestures as single messages;
  // false while the tray is not there to take it.
  bool AddIcon();
  HICON IconOf(TrayIconKind kind) const;
  // Both tray pictures at the tray's size for `dpi`, in place of those
  // loaded before.
  void LoadIcons(int dpi);
  // Notification data for this program's one icon, with `flags` set.
  void FillIconData(NOTIFYICONDATAW& data, UINT flags) const;

  HWND settings_;
  HINSTANCE instance_;
  ResidentMode* mode_ = nullptr;
  HWND window_ = nullptr;
  HMENU menu_ = nullptr;
  HICON programIcon_ = nullptr;
  HICON captureIcon_ = nullptr;
  UINT taskbarCreated_ = 0;
  bool iconWanted_ = false;  // shown as far as resident mode knows
  bool iconAdded_ = false;   // the tray holds it now
  TrayIconKind iconKind_ = TrayIconKind::Program;
  std::wstring toolTip_;
  std::wstring messageTitle_;
  UINT intervalMs_ = kIntervalDefaultSeconds * 1000;
  bool intervalOn_ = false;
};

}  // namespace velnor
