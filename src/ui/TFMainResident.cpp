// Resident mode: the tray icon and its menu, the Print Screen hotkeys and the
// interval timer. The window hides while resident; every shot goes through
// the capture job.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

#include "common/StageTrace.h"
#include "ui/TFMain.h"

namespace velnor {

namespace {

QIcon LoadIcon(const char* name) {
  QIcon icon;
  for (const char* size : {"16", "32", "48"}) {
    icon.addFile(QStringLiteral(":/icons/%1-%2.png").arg(QLatin1String(name), QLatin1String(size)));
  }
  return icon;
}

const QIcon& ProgramIcon() {
  static const QIcon icon = LoadIcon("program");
  return icon;
}

const QIcon& CaptureIcon() {
  static const QIcon icon = LoadIcon("capture");
  return icon;
}

TFMain::TrayMouse TrayMouseOf(QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::DoubleClick:
      return TFMain::TrayMouse::LeftDoubleClick;
    case QSystemTrayIcon::Context:  // the right button went down on the icon
      return TFMain::TrayMouse::RightButtonDown;
    default:
      return TFMain::TrayMouse::Other;
  }
}

// The tray icon is made the first time the program goes resident and then
// only shown and hidden. No context menu is attached: the menu is opened by
// WMTrayNotify at the mouse, as with every other tray gesture.
//
// A tray host that speaks StatusNotifierItem reports every left click as an
// activation of its own and never a double click, so there two activations
// within the desktop's double-click time are the double click. An embedding
// tray reports the second click as the double click itself, which ends the
// pair.
QSystemTrayIcon& TrayIconOf(TFMain& form) {
  if (form.TrayIcon == nullptr) {
    form.TrayIcon = new QSystemTrayIcon(ProgramIcon(), &form);
    form.TrayIcon->setToolTip(QStringLiteral("VelnorTOOL"));
    QObject::connect(
        form.TrayIcon, &QSystemTrayIcon::activated, &form,
        [&form, lastClick = QElapsedTimer()](QSystemTrayIcon::ActivationReason reason) mutable {
          TFMain::TrayMouse what = TrayMouseOf(reason);
          if (reason == QSystemTrayIcon::Trigger) {
            if (lastClick.isValid() && lastClick.elapsed() <= QApplication::doubleClickInterval()) {
              what = TFMain::TrayMouse::LeftDoubleClick;
              lastClick.invalidate();
            } else {
              lastClick.start();
            }
          } else if (reason == QSystemTrayIcon::DoubleClick) {
            lastClick.invalidate();
          }
          form.WMTrayNotify(what);
        });
  }
  return *form.TrayIcon;
}

}  // namespace

void TFMain::SetResidentMode(bool on) {
  if (on) {
    QSystemTrayIcon& tray = TrayIconOf(*this);
    tray.setIcon(ProgramIcon());
    tray.show();
    hide();
    if (CheckBox3->isChecked()) {
      Timer->start();  // the first shot comes one full interval from now
    } else {
      Timer->stop();
    }
    Job->Capturing = false;
    if (HotKeys != nullptr) HotKeys->Grab();
    // Ready the grab now, while nobody waits for a shot, so that the first
    // Print Screen is as quick as the ones after it.
    Job->Prepare();
  } else {
    Timer->stop();
    if (HotKeys != nullptr) HotKeys->Ungrab();
    if (TrayIcon != nullptr) TrayIcon->hide();
    show();
    raise();
    activateWindow();
  }
}

void TFMain::WMHotKey(HotKey key) {
  StageTrace::Begin("key event");
  // A hotkey that arrives during a shot is dropped, not queued.
  if (Job->Capturing) return;
  if (key == HotKey::ActiveWindow) {
    CaptureActiveWindow();
  } else {
    CaptureFullScreen();
  }
}

void TFMain::WMTrayNotify(TrayMouse what) {
  switch (what) {
    case TrayMouse::LeftDoubleClick:
      SetResidentMode(false);
      break;
    case TrayMouse::RightButtonDown:
      PopupMenu->popup(QCursor::pos());
      break;
    case TrayMouse::Other:
      break;
  }
}

// Off while the shot runs, on again after it: consecutive interval shots are
// one interval plus the duration of a shot apart, and never overlap.
void TFMain::TimerTimer() {
  Timer->stop();
  if (!CheckBox3->isChecked() || isVisible()) return;
  if (!Job->Capturing) {
    if (CheckBox4->isChecked()) {
      CaptureActiveWindow();
    } else {
      CaptureFullScreen();
    }
  }
  Timer->start();
}

void TFMain::N1Click() { SetResidentMode(false); }

// The menu's capture command is the user's explicit wish and takes the
// whole screen even while a shot is marked as running.
void TFMain::N2Click() { CaptureFullScreen(); }

// The check box holds the option; the menu item mirrors it. The new state is
// the opposite of the check box's, whether or not the menu has already
// flipped its own check mark on the click. Setting the check box runs its
// handler, which copies the state back to the item.
void TFMain::N5Click() {
  const bool mark = !CheckBox1->isChecked();
  N5->setChecked(mark);
  CheckBox1->setChecked(mark);
}

void TFMain::N6Click() {
  const bool mark = !CheckBox3->isChecked();
  N6->setChecked(mark);
  CheckBox3->setChecked(mark);
}

void TFMain::Exit1Click() {
  if (TrayIcon != nullptr) TrayIcon->hide();
  close();
}

void TFMain::CaptureFullScreen() { Job->CaptureFullScreen(); }

void TFMain::CaptureActiveWindow() { Job->CaptureActiveWindow(); }

void TFMain::SetTrayIcon(TrayIconKind icon) {
  if (TrayIcon != nullptr)
    TrayIcon->setIcon(icon == TrayIconKind::Capture ? CaptureIcon() : ProgramIcon());
  // Lets the tray and the windows repaint before the grab and after the save.
  // processEvents with a time limit returns as soon as nothing is pending;
  // the limit only guards against a stream of events that never runs dry.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 1000);
}

bool TFMain::CursorOptionOn() { return CheckBox1->isChecked(); }

}  // namespace velnor
