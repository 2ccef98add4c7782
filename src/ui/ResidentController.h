#pragma once
// The resident program behind the settings window: the tray icon and its
// menu, the Print Screen hotkeys, the interval timer, and the capture job it
// hosts. It reads the live options (cursor, interval shots, active window)
// from the window's check boxes, and shows and hides the window.

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

#include "capture/CaptureJob.h"
#include "capture/ScreenSource.h"
#include "ui/HotKeySource.h"

class QAction;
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

  enum class TrayMouse { LeftDoubleClick, RightButtonDown, Other };
  void SetResidentMode(bool on);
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

 private:
  QSystemTrayIcon& Tray();
  TFMain& form_;
};

}  // namespace velnor
