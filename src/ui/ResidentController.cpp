// Resident mode: the tray icon and its menu, the Print Screen hotkeys and the
// interval timer. The window hides while resident; every shot goes through
// the capture job.

#include "ui/ResidentController.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFont>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

#include "common/StageTrace.h"
#include "ui/TFMain.h"
#include "ui/TextContexts.h"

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

ResidentController::TrayMouse TrayMouseOf(QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::DoubleClick:
      return ResidentController::TrayMouse::LeftDoubleClick;
    case QSystemTrayIcon::Context:  // the right button went down on the icon
      return ResidentController::TrayMouse::RightButtonDown;
    default:
      return ResidentController::TrayMouse::Other;
  }
}

}  // namespace

ResidentController::ResidentController(TFMain& form, ScreenSource& screen, HotKeySource* hotKeys)
    : QObject(&form), HotKeys(hotKeys), form_(form) {
  Timer = new QTimer(this);
  Timer->setSingleShot(false);
  // A shot never comes before its interval is over: a coarse timer may fire
  // a few percent early.
  Timer->setTimerType(Qt::PreciseTimer);
  Timer->setInterval(2000);

  PopupMenu = new QMenu(&form);
  N1 = PopupMenu->addAction(TrayText::tr("設定(&S)"));
  QFont defaultItem = N1->font();
  defaultItem.setBold(true);
  N1->setFont(defaultItem);
  PopupMenu->setDefaultAction(N1);
  N2 = PopupMenu->addAction(TrayText::tr("キャプチャー(&C)"));
  N3 = PopupMenu->addSeparator();
  N5 = PopupMenu->addAction(TrayText::tr("マウスカーソル挿入(&M)"));
  N5->setCheckable(true);
  N6 = PopupMenu->addAction(TrayText::tr("タイマー自動撮影(&T)"));
  N6->setCheckable(true);
  N4 = PopupMenu->addSeparator();
  Exit1 = PopupMenu->addAction(TrayText::tr("終了(&X)"));

  Job = std::make_unique<CaptureJob>(screen, *this);

  connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
  connect(N1, &QAction::triggered, this, [this] { N1Click(); });
  connect(N2, &QAction::triggered, this, [this] { N2Click(); });
  connect(N5, &QAction::triggered, this, [this] { N5Click(); });
  connect(N6, &QAction::triggered, this, [this] { N6Click(); });
  connect(Exit1, &QAction::triggered, this, [this] { Exit1Click(); });
  // A refused grab leaves that key to its holder and the other key working;
  // nothing else changes, so only the presses are listened to.
  if (HotKeys != nullptr) {
    connect(HotKeys, &HotKeySource::Pressed, this, [this](HotKey key) { WMHotKey(key); });
  }
}

ResidentController::~ResidentController() = default;

// The tray icon is made the first time the program goes resident and then
// only shown and hidden. No context menu is attached: the menu is opened by
// WMTrayNotify at the mouse, as with every other tray gesture.
//
// A tray host that speaks StatusNotifierItem reports every left click as an
// activation of its own and never a double click, so there two activations
// within the desktop's double-click time are the double click. An embedding
// tray reports the second click as the double click itself, which ends the
// pair.
QSystemTrayIcon& ResidentController::Tray() {
  if (TrayIcon == nullptr) {
    TrayIcon = new QSystemTrayIcon(ProgramIcon(), this);
    TrayIcon->setToolTip(QStringLiteral("VelnorTOOL"));
    QObject::connect(
        TrayIcon, &QSystemTrayIcon::activated, this,
        [this, lastClick = QElapsedTimer()](QSystemTrayIcon::ActivationReason reason) mutable {
          ResidentController::TrayMouse what = TrayMouseOf(reason);
          if (reason == QSystemTrayIcon::Trigger) {
            if (lastClick.isValid() && lastClick.elapsed() <= QApplication::doubleClickInterval()) {
              what = ResidentController::TrayMouse::LeftDoubleClick;
              lastClick.invalidate();
            } else {
              lastClick.start();
            }
          } else if (reason == QSystemTrayIcon::DoubleClick) {
            lastClick.invalidate();
          }
          WMTrayNotify(what);
        });
  }
  return *TrayIcon;
}

void ResidentController::SetResidentMode(bool on) {
  if (on) {
    QSystemTrayIcon& tray = Tray();
    tray.setIcon(ProgramIcon());
    tray.show();
    if (!StartupNotice.isEmpty()) {
      tray.showMessage(QStringLiteral("VelnorTOOL"), StartupNotice);
      StartupNotice.clear();
    }
    form_.hide();
    if (form_.CheckBox3->isChecked()) {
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
    form_.show();
    form_.raise();
    form_.activateWindow();
  }
}

void ResidentController::WMHotKey(HotKey key) {
  StageTrace::Begin("key event");
  // A hotkey that arrives during a shot is dropped, not queued.
  if (Job->Capturing) return;
  if (key == HotKey::ActiveWindow) {
    CaptureActiveWindow();
  } else {
    CaptureFullScreen();
  }
}

void ResidentController::WMTrayNotify(TrayMouse what) {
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
void ResidentController::TimerTimer() {
  Timer->stop();
  if (!form_.CheckBox3->isChecked() || form_.isVisible()) return;
  if (!Job->Capturing) {
    if (form_.CheckBox4->isChecked()) {
      CaptureActiveWindow();
    } else {
      CaptureFullScreen();
    }
  }
  Timer->start();
}

void ResidentController::N1Click() { SetResidentMode(false); }

// The menu's capture command is the user's explicit wish and takes the
// whole screen even while a shot is marked as running.
void ResidentController::N2Click() { CaptureFullScreen(); }

// The check box holds the option; the menu item mirrors it. The new state is
// the opposite of the check box's, whether or not the menu has already
// flipped its own check mark on the click. Setting the check box runs its
// handler, which copies the state back to the item.
void ResidentController::N5Click() {
  const bool mark = !form_.CheckBox1->isChecked();
  N5->setChecked(mark);
  form_.CheckBox1->setChecked(mark);
}

void ResidentController::N6Click() {
  const bool mark = !form_.CheckBox3->isChecked();
  N6->setChecked(mark);
  form_.CheckBox3->setChecked(mark);
}

void ResidentController::Exit1Click() {
  if (TrayIcon != nullptr) TrayIcon->hide();
  form_.close();
}

void ResidentController::CaptureFullScreen() { Job->CaptureFullScreen(); }

void ResidentController::CaptureActiveWindow() { Job->CaptureActiveWindow(); }

void ResidentController::SetTrayIcon(TrayIconKind icon) {
  if (TrayIcon != nullptr)
    TrayIcon->setIcon(icon == TrayIconKind::Capture ? CaptureIcon() : ProgramIcon());
  // Lets the tray and the windows repaint before the grab and after the save.
  // processEvents with a time limit returns as soon as nothing is pending;
  // the limit only guards against a stream of events that never runs dry.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 1000);
}

bool ResidentController::CursorOptionOn() { return form_.CheckBox1->isChecked(); }

}  // namespace velnor
