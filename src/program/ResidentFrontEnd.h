#pragma once
// What resident mode asks of the front end that shows it: the window, the
// tray icon with its menu and messages, and the timers. The front end calls
// back into ResidentMode for each timer tick, tray gesture and menu item;
// the global keys come from a HotKeySource.

#include <string>

#include "capture/CaptureJob.h"

namespace velnor {

// The tray menu's two check marks.
enum class MenuMark { Cursor, IntervalShots };

// How a tray message is shown.
enum class TrayMessageKind {
  Notice,     // the startup notices
  Warning,    // a failed shot
  TakenKeys,  // keys another program holds: shown only while ResidentMode::TakenKeysMessageDue()
};

class ResidentFrontEnd {
 public:
  virtual ~ResidentFrontEnd() = default;

  // --- The settings window ---------------------------------------------------
  virtual void HideWindow() = 0;
  // Where the desktop has no tray: the window stays in the taskbar.
  virtual void MinimiseWindow() = 0;
  // Restored if minimised, shown, raised and given the focus.
  virtual void ShowWindow() = 0;
  // The window's close, whose query saves the settings; the program ends.
  virtual void CloseWindow() = 0;

  // --- The tray ----------------------------------------------------------------
  // Whether the desktop shows tray icons now.
  virtual bool HasTray() = 0;
  // The icon is made on the first show, with the plain tooltip.
  virtual void ShowTrayIcon() = 0;
  virtual void HideTrayIcon() = 0;
  // Also lets the tray and the windows repaint before it returns.
  virtual void SetTrayIcon(TrayIconKind icon) = 0;
  virtual void SetToolTip(const std::string& text) = 0;
  virtual void ShowTrayMessage(const std::string& text, TrayMessageKind kind) = 0;
  virtual void PopUpMenu() = 0;
  virtual void SetMenuMark(MenuMark mark, bool on) = 0;
  // Asks every few seconds whether a tray host has appeared
  // (ResidentMode::TrayWatchTick).
  virtual void StartTrayWatch() = 0;
  virtual void StopTrayWatch() = 0;

  // --- The interval timer (ResidentMode::TimerTick) ----------------------------
  virtual void StartIntervalTimer() = 0;
  virtual void StopIntervalTimer() = 0;
  virtual void SetIntervalPeriod(int milliseconds) = 0;

  // --- The global keys (the HotKeySource grabs them) ----------------------------
  // Tries the keys again every few seconds (ResidentMode::KeyRetryTick).
  virtual void StartKeyRetry() = 0;
  virtual void StopKeyRetry() = 0;

  // --- Words --------------------------------------------------------------------
  // One line "velnortool: <text>" on stderr.
  virtual void PrintLogLine(const std::string& text) = 0;
};

}  // namespace velnor
