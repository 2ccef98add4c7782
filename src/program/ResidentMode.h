#pragma once
// Resident mode: the program waits in the tray (or, on a desktop without
// one, minimised) and takes shots on Print and Alt+Print, on the interval
// timer's ticks, from the tray menu and for the capture commands. It owns
// the capture job and its busy flag, hears the global keys from a
// HotKeySource, reaches the settings window through WindowLink and shows
// itself through a ResidentFrontEnd.

#include <cstdint>
#include <string>
#include <vector>

#include "capture/CaptureJob.h"
#include "capture/ScreenSource.h"
#include "common/UserLanguage.h"
#include "program/HotKey.h"
#include "program/HotKeySource.h"
#include "program/ProgramLinks.h"
#include "program/ResidentFrontEnd.h"
#include "program/ResidentTexts.h"

namespace velnor {

class ResidentMode final : public ResidentLink, public CaptureHost, public HotKeyListener {
 public:
  // `screen`, `front`, `window` and `keys` outlive this; `keys` may be null
  // (no global keys); `language` is the one the tray speaks. `window` may be
  // null until AttachWindow: the window's rules (SettingsWindow, which is
  // that link) are made after resident mode, which they need in turn.
  ResidentMode(ScreenSource& screen, ResidentFrontEnd& front, WindowLink* window,
               HotKeySource* keys, UserLanguage language);
  // Before the first entry into resident mode.
  void AttachWindow(WindowLink& window) { window_ = &window; }
  ~ResidentMode() override;
  ResidentMode(const ResidentMode&) = delete;
  ResidentMode& operator=(const ResidentMode&) = delete;

  CaptureJob& Job() { return job_; }
  const CaptureJob& Job() const { return job_; }

  // Said once, in one tray message, at the first entry into resident mode;
  // the key binding notice also on stderr. Empty: nothing to say.
  void SetStartupNotice(const std::string& text) { startupNotice_ = text; }
  void SetKeyBindingNotice(const std::string& text) { keyBindingNotice_ = text; }
  // A notice that comes once the program runs: on stderr at once, and in the
  // tray now while resident, else at the next entry.
  void TellNotice(const std::string& text);
  // Where the keys are asked of the desktop, the key binding notice waits
  // until the desktop gives none (KeysUnavailable).
  void HoldKeyBindingNotice() { holdKeyBindingNotice_ = true; }

  // Into resident mode (the start button, the automatic start) or back to
  // the settings window.
  void SetResident(bool on);
  // In the tray, or minimised where the desktop has none.
  bool IsResident() const { return resident_; }
  // Resident without a tray: the minimised window stands for the tray icon.
  bool WaitsMinimised() const { return resident_ && minimisedResident_; }

  // --- What the key source reports (HotKeyListener) ----------------------------
  void KeyPressed(HotKey key) override;
  // A key another program holds, during a grab or later.
  void KeyRefused(HotKey key) override;
  // The desktop gives no global keys: the held key binding notice is told.
  void KeysUnavailable() override;

  // --- What the front end reports --------------------------------------------
  void TimerTick();
  void KeyRetryTick();
  void TrayWatchTick();
  void TrayDoubleClicked();
  void TrayRightButton();
  // The minimised window was restored while it stood for the tray icon.
  void WindowRestored();
  // Whether the message about taken keys is still due when the front end
  // gets to show it: still resident, and a key still taken.
  bool TakenKeysMessageDue() const { return resident_ && takenKeys_ != 0; }

  // --- The tray menu ---------------------------------------------------------------
  void MenuSettings() { SetResident(false); }
  // The user's explicit wish: the whole screen even while a shot is marked
  // as running.
  void MenuCapture() { CaptureFullScreen(); }
  void MenuCursor();
  void MenuIntervalShots();
  void MenuExit() { Quit(); }

  // A shot, then what follows it (the counter stored, a failure told).
  void CaptureFullScreen();
  void CaptureActiveWindow();

  // --- Named operations for the program's start, end and commands -------------
  enum class CommandShot {
    Refused,  // the settings window is up: the tray's ways are out of reach
    Busy,     // another shot runs; the command is to wait for it
    Taken,    // Job() tells how it went
  };
  CommandShot CaptureForCommand(bool activeWindow);
  void ShowSettings() { SetResident(false); }
  // The tray icon goes, then the window's close (which saves) ends the
  // program.
  void Quit();
  // No key, tick or command starts a shot any more: the program is ending.
  void StopShots();
  void HideTrayIcon();
  // The close's save: shots stop first, so that none starts while the
  // settings are written (the save may let events run), then the window is
  // saved. Throws what the save throws, but for a settings file that the
  // user may not write: it stays as it is, and that is told once on stderr.
  void SaveOnClose();

  // --- ResidentLink ------------------------------------------------------------------
  CaptureSnapshot& Snapshot() override { return job_.Snapshot; }
  void StartShots(const CaptureSnapshot& snapshot) override;
  void CursorOptionSwitched(bool on) override;
  void IntervalShotsSwitched(bool on) override;
  void IntervalPeriodChanged(int milliseconds) override;
  std::uint32_t ShotCount() const override;
  void SetShotCount(std::uint32_t count) override;
  // Said once, on stderr (the save runs at the close, with the tray gone).
  void SettingsFileBecameUtf8(const std::string& path) override;
  void NoticeAtEntry(const std::string& text) override { entryNotices_.push_back(text); }

  // --- CaptureHost -------------------------------------------------------------------
  void SetTrayIcon(TrayIconKind icon) override;
  bool CursorOptionOn() override;
  void ShotCountTaken() override;

 private:
  std::string Text(ResidentText text, const std::vector<std::string>& args = {}) const;
  void TellStartupNotices();
  // Grabs the keys; tells the user about keys another program holds when
  // `tellUser`, and keeps trying while any is taken.
  void GrabKeys(bool tellUser);
  // The tooltip, the message (when `tellUser`) and the retries for the keys
  // in takenKeys_; back to plain once none is left.
  void TellTakenKeys(bool tellUser);
  void AfterShot();
  void TellShotFailure();
  // The counter into setting.ini; a failure is told once per run.
  void StoreCount();
  // `base` (empty: the plain one), and the last shot's failure under it
  // while there is one.
  void ShowToolTip(const std::string& base);

  CaptureJob job_;
  ResidentFrontEnd& front_;
  WindowLink* window_;
  HotKeySource* keys_;
  UserLanguage language_;
  std::string startupNotice_;
  // The settings window's notices for the next entry (NoticeAtEntry).
  std::vector<std::string> entryNotices_;
  std::string keyBindingNotice_;
  bool holdKeyBindingNotice_ = false;
  bool resident_ = false;
  bool minimisedResident_ = false;   // resident without a tray: the window is minimised
  bool trayMade_ = false;            // the tray icon has been shown once
  unsigned takenKeys_ = 0;           // one bit per HotKey another program holds
  bool grabbing_ = false;            // GrabKeys() is running
  bool retrying_ = false;            // the key retry runs
  bool toldTakenKeys_ = false;       // the message has been shown since entering
  std::string toolTipBase_;          // the tooltip without the failure; empty: the plain one
  std::string lastFailure_;          // why the last shot failed; empty once one succeeds
  bool countStoredForShot_ = false;  // the running shot stored its count before its name
  bool toldCountNotStored_ = false;  // a failed store of the counter has been told
  bool toldReadOnly_ = false;        // the close found setting.ini read-only and said so
  bool toldUtf8_ = false;            // a save made setting.ini UTF-8 and said so
  bool toldFailure_ = false;         // this run of failed shots has had its message
};

}  // namespace velnor
