// Resident mode: the tray icon and its menu, the Print Screen hotkeys and the
// interval timer. The window hides while resident (on a desktop without a
// tray it is minimised instead, so that it can still be reached); every shot
// goes through the capture job.

#include "ui/ResidentController.h"

#include <QGuiApplication>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QFont>
#include <QIcon>
#include <QMenu>
#include <QRect>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>
#include <exception>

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

// How often keys that another program holds are tried again while resident.
constexpr int kGrabRetryMs = 3000;
// How often a tray host is looked for while the window waits minimised.
constexpr int kTrayWatchMs = 2000;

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
    return TrayText::tr("%1 と %2")
        .arg(HotKeyName(HotKey::WholeScreen), HotKeyName(HotKey::ActiveWindow));
  }
  return HotKeyName(print ? HotKey::WholeScreen : HotKey::ActiveWindow);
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
  // resident mode tells the user and tries the key again.
  if (HotKeys != nullptr) {
    connect(HotKeys, &HotKeySource::Pressed, this, [this](HotKey key) { WMHotKey(key); });
    connect(HotKeys, &HotKeySource::GrabRefused, this, [this](HotKey key) { KeyRefused(key); });
  }
  form.installEventFilter(this);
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
    // Shown also where there is no tray yet: the icon appears in a tray host
    // that starts later.
    tray.show();
    TellStartupNotices(tray);
    resident_ = true;
    if (HasTray()) {
      form_.hide();
    } else {
      // Hidden, the program could not be reached any more: minimised, it
      // stays in the taskbar or window list, and restoring it is the way back.
      minimisedResident_ = true;
      form_.showMinimized();
      WatchForTrayHost();
    }
    if (form_.CheckBox3->isChecked()) {
      Timer->start();  // the first shot comes one full interval from now
    } else {
      Timer->stop();
    }
    Job->Capturing = false;
    toldTakenKeys_ = false;
    toldFailure_ = false;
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
      ShowToolTip(TrayToolTip());
    }
    if (minimisedResident_ || form_.isMinimized()) {
      minimisedResident_ = false;
      form_.setWindowState(form_.windowState() & ~Qt::WindowMinimized);
    }
    form_.show();
    form_.raise();
    form_.activateWindow();
  }
}

void ResidentController::TellStartupNotices(QSystemTrayIcon& tray) {
  if (!KeyBindingNotice.isEmpty())
    std::fprintf(stderr, "velnortool: %s\n", KeyBindingNotice.toUtf8().constData());
  // One message: a second one would replace the first at once.
  QStringList notices;
  for (QString* notice : {&StartupNotice, &KeyBindingNotice}) {
    if (!notice->isEmpty()) notices << *notice;
    notice->clear();
  }
  if (!notices.isEmpty())
    tray.showMessage(QStringLiteral("VelnorTOOL"), notices.join(QStringLiteral("\n\n")));
}

bool ResidentController::HasTray() const {
  return TrayAvailable ? TrayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
}

// The toolkit has no signal for a tray host that starts after the program
// (a panel still starting at login): it is asked again every few seconds
// while the window waits minimised. The window then goes into the tray as
// if the host had been there from the start.
void ResidentController::WatchForTrayHost() {
  if (trayWatch_ == nullptr) {
    trayWatch_ = new QTimer(this);
    trayWatch_->setInterval(kTrayWatchMs);
    connect(trayWatch_, &QTimer::timeout, this, [this] {
      if (!resident_ || !minimisedResident_) {
        trayWatch_->stop();
        return;
      }
      if (!HasTray()) return;
      trayWatch_->stop();
      minimisedResident_ = false;
      // Still minimised while hidden: un-minimising now would map the window
      // again on X11. Leaving resident mode shows it as a normal one.
      form_.hide();
    });
  }
  trayWatch_->start();
}

// The source reports each key it could not take while Grab runs; a key that
// is reported later (a source that learns it afterwards) is taken up the same
// way, as if this grab had found it.
void ResidentController::GrabHotKeys(bool tellUser) {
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

void ResidentController::KeyRefused(HotKey key) {
  if (!resident_) return;
  const unsigned before = takenKeys_;
  takenKeys_ |= KeyBit(key);
  if (!grabbing_ && takenKeys_ != before) TellTakenKeys(true);
}

void ResidentController::TellTakenKeys(bool tellUser) {
  if (takenKeys_ == 0) {
    // All ours (again): nothing more to say.
    GrabRetry->stop();
    ShowToolTip(TrayToolTip());
    return;
  }
  const QString keys = TakenKeysText(takenKeys_);
  if (TrayIcon != nullptr) {
    ShowToolTip(TrayText::tr("VelnorTOOL\n%1 キーは他のプログラムが使用中です。\n"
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
  if (!form_.CheckBox3->isChecked() || !resident_) return;
  if (!Job->Capturing) {
    if (form_.CheckBox4->isChecked()) {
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
void ResidentController::ShowTakenKeysMessage(const QString& keys, int waited) {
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
      TrayText::tr("%1 キーは他のプログラムが使用しているため、押しても撮影しません。\n"
                   "キーが空くと自動的に使えるようになります。"
                   "代わりにデスクトップのショートカットに velnortool --capture "
                   "を割り当てることもできます。")
          .arg(keys),
      QSystemTrayIcon::Warning, 15000);
}

void ResidentController::N1Click() { SetResidentMode(false); }

// Without a tray the minimised window stands for the tray icon: restoring it
// is the way back to the settings, as the tray menu's settings item. Run
// after the state change has been delivered, not inside it.
// A Wayland compositor never tells a window that it is minimised (sway cannot
// minimise at all): its next configure reads as a restore at once, which
// would end resident mode the moment it began. There the way back is the
// tray, or `velnortool --settings`.
bool ResidentController::eventFilter(QObject* watched, QEvent* event) {
  static const bool stateIsReported =
      !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
  if (stateIsReported && watched == &form_ && event->type() == QEvent::WindowStateChange &&
      minimisedResident_ && !form_.isMinimized()) {
    QTimer::singleShot(0, this, [this] {
      if (resident_ && minimisedResident_ && !form_.isMinimized()) N1Click();
    });
  }
  return QObject::eventFilter(watched, event);
}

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

void ResidentController::CaptureFullScreen() {
  Job->CaptureFullScreen();
  AfterShot();
}

void ResidentController::CaptureActiveWindow() {
  Job->CaptureActiveWindow();
  AfterShot();
}

void ResidentController::AfterShot() {
  if (Job->LastError.empty()) {
    StoreCountAfterShot();
    toldFailure_ = false;
    if (!lastFailure_.isEmpty()) {
      lastFailure_.clear();
      ShowToolTip(toolTipBase_.isEmpty() ? TrayToolTip() : toolTipBase_);
    }
  } else {
    TellShotFailure();
  }
}

// Also after a close that ran while the shot was starting (the icon swap
// lets it through): that close saved the number this shot went on to take,
// and this store puts the next one over it.
void ResidentController::StoreCountAfterShot() {
  if (form_.Binding == nullptr) return;
  try {
    form_.Binding->StoreCount();
  } catch (const std::exception&) {
    // The close's save writes the counter again and tells why it cannot.
  }
}

// A failed shot is never silent: the tray says why (the file and the
// system's reason) and so does stderr, once for a run of failures (the
// timer's ticks against a folder that went away), while the tooltip shows
// the latest until a shot succeeds. Entering resident mode starts a new run.
void ResidentController::TellShotFailure() {
  lastFailure_ = FailureLine ? FailureLine(*Job) : QString::fromStdString(Job->LastError).trimmed();
  ShowToolTip(toolTipBase_.isEmpty() ? TrayToolTip() : toolTipBase_);
  if (toldFailure_) return;
  toldFailure_ = true;
  std::fprintf(stderr, "velnortool: %s\n", lastFailure_.toUtf8().constData());
  std::fflush(stderr);
  if (TrayIcon != nullptr) {
    TrayIcon->showMessage(QStringLiteral("VelnorTOOL"), lastFailure_, QSystemTrayIcon::Warning,
                          15000);
  }
}

void ResidentController::ShowToolTip(const QString& base) {
  toolTipBase_ = base;
  if (TrayIcon == nullptr) return;
  TrayIcon->setToolTip(lastFailure_.isEmpty() ? base : base + QStringLiteral("\n") + lastFailure_);
}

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
