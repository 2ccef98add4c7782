// The Qt side of resident mode: what ResidentMode asks for, made of a
// QSystemTrayIcon, a QMenu and QTimers, and the window's and the tray's
// events handed to it.

#include "ui/ResidentController.h"

#include <QGuiApplication>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QFont>
#include <QIcon>
#include <QMenu>
#include <QRect>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <cstdio>

#include "program/ResidentTexts.h"
#include "settings/SettingKeys.h"
#include "ui/TFMain.h"
#include "ui/UiLanguage.h"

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

// The tray speaks the windows' language.
UserLanguage TrayLanguage() { return InstalledUserLanguage(); }

QString TrayString(ResidentText text) {
  return QString::fromStdString(ResidentTextOf(TrayLanguage(), text));
}

}  // namespace

ResidentController::ResidentController(TFMain& form, ScreenSource& screen, HotKeySource* hotKeys)
    : HotKeys(hotKeys),
      window_(form),
      mode_(std::make_unique<ResidentMode>(screen, *this, nullptr, hotKeys, TrayLanguage())) {
  setParent(&window_);
  Job = &mode_->Job();
  Timer = new QTimer(this);
  Timer->setSingleShot(false);
  // A shot never comes before its interval is over: a coarse timer may fire
  // a few percent early.
  Timer->setTimerType(Qt::PreciseTimer);
  Timer->setInterval(kIntervalDefaultSeconds * 1000);

  PopupMenu = new QMenu(&window_);
  N1 = PopupMenu->addAction(TrayString(ResidentText::MenuSettings));
  QFont defaultItem = N1->font();
  defaultItem.setBold(true);
  N1->setFont(defaultItem);
  PopupMenu->setDefaultAction(N1);
  N2 = PopupMenu->addAction(TrayString(ResidentText::MenuCapture));
  N3 = PopupMenu->addSeparator();
  N5 = PopupMenu->addAction(TrayString(ResidentText::MenuCursor));
  N5->setCheckable(true);
  N6 = PopupMenu->addAction(TrayString(ResidentText::MenuIntervalShots));
  N6->setCheckable(true);
  N4 = PopupMenu->addSeparator();
  Exit1 = PopupMenu->addAction(TrayString(ResidentText::MenuExit));

  connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
  connect(N1, &QAction::triggered, this, [this] { N1Click(); });
  connect(N2, &QAction::triggered, this, [this] { N2Click(); });
  connect(N5, &QAction::triggered, this, [this] { N5Click(); });
  connect(N6, &QAction::triggered, this, [this] { N6Click(); });
  connect(Exit1, &QAction::triggered, this, [this] { Exit1Click(); });
  // A refused grab leaves that key to its holder and the other key working;
  // resident mode tells the user and tries the key again.
  if (HotKeys != nullptr) {
    GrabRetry = new QTimer(this);
    GrabRetry->setInterval(kGrabRetryMs);
    connect(GrabRetry, &QTimer::timeout, this, [this] { mode_->KeyRetryTick(); });
  }
  window_.installEventFilter(this);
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
    TrayIcon->setToolTip(TrayString(ResidentText::PlainToolTip));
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
    // Notices left here go with the first entry.
    if (!StartupNotice.isEmpty()) mode_->SetStartupNotice(StartupNotice.toStdString());
    if (!KeyBindingNotice.isEmpty()) mode_->SetKeyBindingNotice(KeyBindingNotice.toStdString());
    StartupNotice.clear();
    KeyBindingNotice.clear();
  }
  mode_->SetResident(on);
}

void ResidentController::WMTrayNotify(TrayMouse what) {
  switch (what) {
    case TrayMouse::LeftDoubleClick:
      mode_->TrayDoubleClicked();
      break;
    case TrayMouse::RightButtonDown:
      mode_->TrayRightButton();
      break;
    case TrayMouse::Other:
      break;
  }
}

// A Wayland compositor never tells a window that it is minimised (sway cannot
// minimise at all): its next configure reads as a restore at once, which
// would end resident mode the moment it began. There the way back is the
// tray, or `velnortool --settings`. The restore is handed on after the state
// change has been delivered, not inside it.
bool ResidentController::eventFilter(QObject* watched, QEvent* event) {
  static const bool stateIsReported =
      !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
  if (stateIsReported && watched == &window_ && event->type() == QEvent::WindowStateChange &&
      mode_->WaitsMinimised() && !window_.isMinimized()) {
    QTimer::singleShot(0, this, [this] {
      if (!window_.isMinimized()) mode_->WindowRestored();
    });
  }
  return QObject::eventFilter(watched, event);
}

void ResidentController::HideWindow() {
  minimised_ = false;
  window_.hide();
}

void ResidentController::MinimiseWindow() {
  minimised_ = true;
  window_.showMinimized();
}

void ResidentController::ShowWindow() {
  static const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
  if (window_.isMinimized()) window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
  // A Wayland client cannot take its window out of the compositor's
  // minimised state (GNOME keeps it in the overview), and no activation
  // brings it back: the window comes back as a new one, hidden and shown.
  if (wayland && minimised_) window_.hide();
  minimised_ = false;
  window_.show();
  window_.raise();
  window_.activateWindow();
}

void ResidentController::CloseWindow() { window_.close(); }

bool ResidentController::HasTray() {
  return TrayAvailable ? TrayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
}

void ResidentController::ShowTrayIcon() {
  QSystemTrayIcon& tray = Tray();
  tray.setIcon(ProgramIcon());
  tray.show();
}

void ResidentController::HideTrayIcon() {
  if (TrayIcon != nullptr) TrayIcon->hide();
}

void ResidentController::SetTrayIcon(TrayIconKind icon) {
  if (TrayIcon != nullptr)
    TrayIcon->setIcon(icon == TrayIconKind::Capture ? CaptureIcon() : ProgramIcon());
  // Lets the tray and the windows repaint before the grab and after the save.
  // processEvents with a time limit returns as soon as nothing is pending;
  // the limit only guards against a stream of events that never runs dry.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 1000);
}

void ResidentController::SetToolTip(const std::string& text) {
  if (TrayIcon != nullptr) TrayIcon->setToolTip(QString::fromStdString(text));
}

void ResidentController::ShowTrayMessage(const std::string& text, TrayMessageKind kind) {
  if (TrayIcon == nullptr) return;
  const QString title = TrayString(ResidentText::PlainToolTip);
  switch (kind) {
    case TrayMessageKind::Notice:
      TrayIcon->showMessage(title, QString::fromStdString(text));
      break;
    case TrayMessageKind::Warning:
      TrayIcon->showMessage(title, QString::fromStdString(text), QSystemTrayIcon::Warning, 15000);
      break;
    case TrayMessageKind::TakenKeys:
      ShowTakenKeysMessage(QString::fromStdString(text), 0);
      break;
  }
}

// The message waits for the icon's place (a short while at most), and is
// dropped when the program has left the tray or holds the keys by then.
void ResidentController::ShowTakenKeysMessage(const QString& text, int waited) {
  constexpr int kStepMs = 100, kMostMs = 2000;
  if (!mode_->TakenKeysMessageDue() || TrayIcon == nullptr) return;
  const QRect place = TrayIcon->geometry();
  if ((place.isEmpty() || place.topLeft().isNull()) && waited < kMostMs) {
    QTimer::singleShot(kStepMs, this,
                       [this, text, waited] { ShowTakenKeysMessage(text, waited + kStepMs); });
    return;
  }
  TrayIcon->showMessage(TrayString(ResidentText::PlainToolTip), text, QSystemTrayIcon::Warning,
                        15000);
}

void ResidentController::PopUpMenu() { PopupMenu->popup(QCursor::pos()); }

void ResidentController::SetMenuMark(MenuMark mark, bool on) {
  (mark == MenuMark::Cursor ? N5 : N6)->setChecked(on);
}

// The toolkit has no signal for a tray host that starts after the program:
// it is asked again every few seconds while the window waits minimised.
void ResidentController::StartTrayWatch() {
  if (trayWatch_ == nullptr) {
    trayWatch_ = new QTimer(this);
    trayWatch_->setInterval(kTrayWatchMs);
    connect(trayWatch_, &QTimer::timeout, this, [this] { mode_->TrayWatchTick(); });
  }
  trayWatch_->start();
}

void ResidentController::StopTrayWatch() {
  if (trayWatch_ != nullptr) trayWatch_->stop();
}

void ResidentController::StartIntervalTimer() { Timer->start(); }

void ResidentController::StopIntervalTimer() { Timer->stop(); }

void ResidentController::SetIntervalPeriod(int milliseconds) { Timer->setInterval(milliseconds); }

void ResidentController::StartKeyRetry() { GrabRetry->start(); }

void ResidentController::StopKeyRetry() { GrabRetry->stop(); }

void ResidentController::PrintLogLine(const std::string& text) {
  std::fprintf(stderr, "velnortool: %s\n", text.c_str());
  std::fflush(stderr);
}

}  // namespace velnor
