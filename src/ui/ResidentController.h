#pragma once
// The resident program behind the settings window: the tray icon and its
// menu, the Print Screen hotkeys, the interval timer, and the capture job it
// hosts. It reads the live options (cursor, interval shots, active window)
// from the window's check boxes, and shows and hides the window (minimises
// it instead where the desktop has no tray).

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

#include "capture/CaptureJob.h"
#include "capture/ScreenSource.h"
#include "ui/HotKeySource.h"

class QAction;
class QEvent;
class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace velnor {

class TFMain;

class ResidentController final : public QObject, public CaptureHost {
  Q_OBJECT

 public:
  // `hotKeys` may be null (no global keys); it and `screen` outlive this.
  ResidentController(TFMain& form, ScreenSource& screen, HotKeySource* hotKeys);
  ~ResidentController() override;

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
  std::unique_ptr<CaptureJob> Job;
  HotKeySource* HotKeys = nullptr;
  // Said once by the tray when resident mode first shows it (set by the
  // program start: why a Wayland session's shots see only X11 windows).
  QString StartupNotice;
  // Said once, by the tray and on stderr, at the first entry into resident
  // mode (set by the program start where Print Screen cannot reach the
  // program: how to bind a key to the capture command instead).
  QString KeyBindingNotice;
  // Tries the Print Screen keys again while another program holds them.
  QTimer* GrabRetry = nullptr;
  // Whether the desktop shows tray icons; unset, the toolkit is asked.
  std::function<bool()> TrayAvailable;
  // The line that tells the user why the job's last shot failed (the
  // program start gives the words `velnortool --capture` prints, in the
  // user's language); unset, the job's own message.
  std::function<QString(const CaptureJob&)> FailureLine;

  enum class TrayMouse { LeftDoubleClick, RightButtonDown, Other };
  void SetResidentMode(bool on);
  // In resident mode: in the tray, or minimised where the desktop has none.
  bool IsResident() const { return resident_; }
  void WMHotKey(HotKey key);
  void WMTrayNotify(TrayMouse what);
  void TimerTimer();
  void N1Click();
  void N2Click();
  void N5Click();
  void N6Click();
  void Exit1Click();
  void CaptureFullScreen();
  void CaptureActiveWindow();
  void SetTrayIcon(TrayIconKind icon) override;
  bool CursorOptionOn() override;

 protected:
  // Watches the form's window state: without a tray, restoring the
  // minimised window leaves resident mode.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QSystemTrayIcon& Tray();
  // Grabs the Print Screen keys; tells the user about keys another program
  // holds when `tellUser`, and keeps trying while any is taken.
  void GrabHotKeys(bool tellUser);
  void KeyRefused(HotKey key);
  // The tooltip, the message (when `tellUser`) and the retries for the keys
  // in takenKeys_; back to plain once none is left.
  void TellTakenKeys(bool tellUser);
  // The tray message about keys another program holds.
  void ShowTakenKeysMessage(const QString& keys, int waited);
  // After each shot of the resident program: a shot that took its number
  // stores the counter; a failure is told (see ResidentController.cpp).
  void AfterShot();
  void StoreCountAfterShot();
  void TellShotFailure();
  // `base`, and the last shot's failure under it while there is one.
  void ShowToolTip(const QString& base);
  // The notices said once per run, at the first entry into resident mode.
  void TellStartupNotices(QSystemTrayIcon& tray);
  bool HasTray() const;
  // While the window waits minimised for want of a tray: takes it into the
  // tray once a tray host appears.
  void WatchForTrayHost();

  TFMain& form_;
  bool resident_ = false;
  bool minimisedResident_ = false;  // resident without a tray: the window is minimised
  unsigned takenKeys_ = 0;          // one bit per HotKey another program holds
  bool grabbing_ = false;           // HotKeys->Grab() is running
  bool toldTakenKeys_ = false;      // the message has been shown since entering
  QString toolTipBase_;             // the tooltip without the failure; empty: the plain one
  QString lastFailure_;             // why the last shot failed; empty once one succeeds
  bool toldFailure_ = false;        // this run of failed shots has had its message
  QTimer* trayWatch_ = nullptr;     // asks for a tray host while minimisedResident_
};

}  // namespace velnor
