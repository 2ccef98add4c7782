// Resident mode: the tray icon and its menu, the Print Screen hotkeys and the
// interval timer. The window hides while resident (on a desktop without a
// tray it is minimised instead, so that it can still be reached); every shot
// goes through the capture job.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QIcon>
#include <QMenu>
#include <QRect>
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

// How often keys that another program holds are tried again while resident.
constexpr int kGrabRetryMs = 3000;

const QString& TrayToolTip() {
  static const QString text = QStringLiteral("VelnorTOOL");
  return text;
}

unsigned KeyBit(HotKey key) { return 1u << static_cast<unsigned>(key); }

// The taken keys as the user presses them, for the message and the tooltip.
QString TakenKeysText(unsigned taken) {
  const bool print = (taken & KeyBit(HotKey::WholeScreen)) != 0;
  const bool altPrint = (taken & KeyBit(HotKey::ActiveWindow)) != 0;
  if (print && altPrint) {
    return TFMain::tr("%1 と %2")
        .arg(HotKeyName(HotKey::WholeScreen), HotKeyName(HotKey::ActiveWindow));
  }
  return HotKeyName(print ? HotKey::WholeScreen : HotKey::ActiveWindow);
}

}  // namespace

void TFMain::SetResidentMode(bool on) {
  if (on) {
    QSystemTrayIcon& tray = TrayIconOf(*this);
    tray.setIcon(ProgramIcon());
    // Shown also where there is no tray yet: the icon appears in a tray host
    // that starts later.
    tray.show();
    resident_ = true;
    if (TrayAvailable ? TrayAvailable() : QSystemTrayIcon::isSystemTrayAvailable()) {
      hide();
    } else {
      // Hidden, the program could not be reached any more: minimised, it
      // stays in the taskbar or window list, and restoring it is the way back.
      minimisedResident_ = true;
      showMinimized();
    }
    if (CheckBox3->isChecked()) {
      Timer->start();  // the first shot comes one full interval from now
    } else {
      Timer->stop();
    }
    Job->Capturing = false;
    toldTakenKeys_ = false;
    GrabHotKeys(true);
    // Ready the grab now, while nobody waits for a shot, so that the first
    // Print Screen is as quick as the ones after it.
    Job->Prepare();
  } else {
    resident_ = false;
    Timer->stop();
    if (GrabRetry != nullptr) GrabRetry->stop();
    takenKeys_ = 0;
    if (HotKeys != nullptr) HotKeys->Ungrab();
    if (TrayIcon != nullptr) {
      TrayIcon->hide();
      TrayIcon->setToolTip(TrayToolTip());
    }
    if (minimisedResident_) {
      minimisedResident_ = false;
      setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    show();
    raise();
    activateWindow();
  }
}

// The source reports each key it could not take while Grab runs; a key that
// is reported later (a source that learns it afterwards) is taken up the same
// way, as if this grab had found it.
void TFMain::GrabHotKeys(bool tellUser) {
  if (HotKeys == nullptr) return;
  if (GrabRetry == nullptr) {
    GrabRetry = new QTimer(this);
    GrabRetry->setInterval(kGrabRetryMs);
    connect(GrabRetry, &QTimer::timeout, this, [this] {
      if (resident_) {
        GrabHotKeys(false);
      } else {
        GrabRetry->stop();
      }
    });
  }
  takenKeys_ = 0;
  grabbing_ = true;
  HotKeys->Grab();
  grabbing_ = false;
  TellTakenKeys(tellUser);
}

void TFMain::KeyRefused(HotKey key) {
  if (!resident_) return;
  const unsigned before = takenKeys_;
  takenKeys_ |= KeyBit(key);
  if (!grabbing_ && takenKeys_ != before) TellTakenKeys(true);
}

void TFMain::TellTakenKeys(bool tellUser) {
  if (takenKeys_ == 0) {
    // All ours (again): nothing more to say.
    GrabRetry->stop();
    if (TrayIcon != nullptr) TrayIcon->setToolTip(TrayToolTip());
    return;
  }
  const QString keys = TakenKeysText(takenKeys_);
  if (TrayIcon != nullptr) {
    TrayIcon->setToolTip(tr("VelnorTOOL\n%1 キーは他のプログラムが使用中です。\n"
                            "代わりに velnortool --capture をショートカットに割り当てられます。")
                             .arg(keys));
    // Said once per entry into resident mode, however the keys come and go.
    if (tellUser && !toldTakenKeys_) {
      toldTakenKeys_ = true;
      ShowTakenKeysMessage(keys, 0);
    }
  }
  if (!GrabRetry->isActive()) GrabRetry->start();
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
  if (!CheckBox3->isChecked() || !resident_) return;
  if (!Job->Capturing) {
    if (CheckBox4->isChecked()) {
      CaptureActiveWindow();
    } else {
      CaptureFullScreen();
    }
  }
  Timer->start();
}

// The message points at the tray icon, which the tray host places a moment
// after the icon is shown: the message waits for the icon's place (a short
// while at most), and is dropped when the program has left the tray or holds
// the keys by then.
void TFMain::ShowTakenKeysMessage(const QString& keys, int waited) {
  constexpr int kStepMs = 100, kMostMs = 2000;
  if (!resident_ || takenKeys_ == 0 || TrayIcon == nullptr) return;
  const QRect place = TrayIcon->geometry();
  if ((place.isEmpty() || place.topLeft().isNull()) && waited < kMostMs) {
    QTimer::singleShot(kStepMs, this,
                       [this, keys, waited] { ShowTakenKeysMessage(keys, waited + kStepMs); });
    return;
  }
  TrayIcon->showMessage(
      QStringLiteral("VelnorTOOL"),
      tr("%1 キーは他のプログラムが使用しているため、押しても撮影しません。\n"
         "キーが空くと自動的に使えるようになります。"
         "代わりにデスクトップのショートカットに velnortool --capture を割り当てることもできます。")
          .arg(keys),
      QSystemTrayIcon::Warning, 15000);
}

void TFMain::N1Click() { SetResidentMode(false); }

// Without a tray the minimised window stands for the tray icon: restoring it
// is the way back to the settings, as the tray menu's settings item. Run
// after the state change has been delivered, not inside it.
void TFMain::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !minimisedResident_) return;
  if (isMinimized()) return;
  QTimer::singleShot(0, this, [this] {
    if (resident_ && minimisedResident_ && !isMinimized()) N1Click();
  });
}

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
