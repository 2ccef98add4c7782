#pragma once
// The Qt side of resident mode: the tray icon and its menu, the interval
// timer, the key retry and the Print Screen keys of the display, shown and
// reported for ResidentMode, which holds the behaviour and the capture job.
// It reaches the settings window through a WindowLink, and shows and hides
// the window (minimises it instead where the desktop has no tray).

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>

#include "capture/CaptureJob.h"
#include "capture/ScreenSource.h"
#include "program/HotKeySource.h"
#include "program/ResidentFrontEnd.h"
#include "program/ResidentMode.h"

class QAction;
class QEvent;
class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace velnor {

class TFMain;

class ResidentController final : public QObject, public ResidentFrontEnd {
  Q_OBJECT

 public:
  // `hotKeys` may be null (no global keys); it and `screen` outlive this.
  ResidentController(TFMain& form, ScreenSource& screen, HotKeySource* hotKeys);
  ~ResidentController() override;

  // The behaviour behind this: what the program's start, end and commands
  // call.
  ResidentMode& Mode() { return *mode_; }

  QTimer* Timer = nullptr;  // interval shots; 2000 ms, stopped; timeout -> TimerTimer
  QMenu* PopupMenu = nullptr;
  QAction* N1 = nullptr;                // settings (default item)
  QAction* N2 = nullptr;                // capture
  QAction* N3 = nullptr;                // separator
  QAction* N5 = nullptr;                // mirrors the cursor check box
  QAction* N6 = nullptr;                // mirrors the interval shots check box
  QAction* N4 = nullptr;                // separator
  QAction* Exit1 = nullptr;             // end the program
  QSystemTrayIcon* TrayIcon = nullptr;  // made the first time the program goes resident
  CaptureJob* Job = nullptr;            // Mode()'s
  HotKeySource* HotKeys = nullptr;
  // Said once by the tray when resident mode first shows it (set by the
  // program start: why a Wayland session's shots see only X11 windows).
  QString StartupNotice;
  // Said once, by the tray and on stderr, at the first entry into resident
  // mode (set by the program start where Print Screen cannot reach the
  // program: how to bind a key to the capture command instead).
  QString KeyBindingNotice;
  // Tries the Print Screen keys again while another program holds them;
  // null without global keys.
  QTimer* GrabRetry = nullptr;
  // Whether the desktop shows tray icons; unset, the toolkit is asked.
  std::function<bool()> TrayAvailable;
  enum class TrayMouse { LeftDoubleClick, RightButtonDown, Other };
  void SetResidentMode(bool on);
  // In resident mode: in the tray, or minimised where the desktop has none.
  bool IsResident() const { return mode_->IsResident(); }
  void WMHotKey(HotKey key) { mode_->KeyPressed(key); }
  void WMTrayNotify(TrayMouse what);
  void TimerTimer() { mode_->TimerTick(); }
  void N1Click() { mode_->MenuSettings(); }
  void N2Click() { mode_->MenuCapture(); }
  void N5Click() { mode_->MenuCursor(); }
  void N6Click() { mode_->MenuIntervalShots(); }
  void Exit1Click() { mode_->MenuExit(); }
  void CaptureFullScreen() { mode_->CaptureFullScreen(); }
  void CaptureActiveWindow() { mode_->CaptureActiveWindow(); }
  bool CursorOptionOn() { return mode_->CursorOptionOn(); }

  // --- ResidentFrontEnd ----------------------------------------------------------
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

 protected:
  // Watches the window's state: without a tray, restoring the minimised
  // window leaves resident mode.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QSystemTrayIcon& Tray();
  // The message about taken keys points at the tray icon, which the tray
  // host places a moment after the icon is shown.
  void ShowTakenKeysMessage(const QString& text, int waited);

  QWidget& window_;
  std::unique_ptr<ResidentMode> mode_;
  QTimer* trayWatch_ = nullptr;  // asks for a tray host while the window waits minimised
  bool minimised_ = false;       // minimised by MinimiseWindow and not shown since
};

}  // namespace velnor
