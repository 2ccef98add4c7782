// Program start: the single-instance lock, the application object, the main
// form and the folder picker, then the event loop until the main form closes.

#include <QGuiApplication>
#include <QIcon>
#include <QSessionManager>
#include <QSystemTrayIcon>

#include <cstdio>
#include <exception>
#include <memory>

#include "app/InstanceLock.h"
#include "app/NullScreenSource.h"
#include "app/SessionSignals.h"
#include "app/VelnorApplication.h"
#include "app/WarningBox.h"
#include "platform/X11KeyGrabber.h"
#include "platform/X11ScreenSource.h"
#include "platform/wayland/WaylandBackend.h"
#include "platform/wayland/portal/PortalScreenSource.h"
#include "ui/HotKeyFilter.h"
#include "ui/TFDir.h"
#include "ui/TFMain.h"

namespace {

// The display side of the program: the screen the capture job reads, and
// on X11 the Print Screen grabs with the filter that delivers them.
struct ProgramDisplay {
  std::unique_ptr<velnor::ScreenSource> screen;
  std::unique_ptr<velnor::X11KeyGrabber> keyGrabber;
  std::unique_ptr<velnor::HotKeyFilter> hotKeyFilter;
  // Told once at start when a Wayland session's shots see only X11 windows.
  const char* notice = nullptr;
};

ProgramDisplay OpenDisplay(velnor::VelnorApplication& app, velnor::WaylandBackend& wayland) {
  using velnor::WaylandBackendKind;
  ProgramDisplay display;
  if (wayland.kind == WaylandBackendKind::Screencopy) {
    display.screen = std::move(wayland.screen);
    return display;
  }
  if (wayland.kind == WaylandBackendKind::Portal) {
    if (auto portal = velnor::PortalScreenSource::Open()) {
      display.screen = std::move(portal);
      return display;
    }
    wayland.kind = WaylandBackendKind::XWayland;
  }
  if (wayland.kind == WaylandBackendKind::XWayland) display.notice = velnor::kXWaylandOnlyMessage;
  auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) {
    // Qt runs on Wayland with no portal to ask: the X11 path on a connection
    // of its own to XWayland, without key grabs.
    if (wayland.kind == WaylandBackendKind::XWayland) {
      try {
        display.screen = velnor::X11ScreenSource::Open();
      } catch (const std::exception&) {
        // No XWayland either: captures fail as on any display without X11.
      }
    }
    // Not an X11 display: no hotkeys, and every capture fails silently.
    if (!display.screen) display.screen = std::make_unique<velnor::NullScreenSource>();
    return display;
  }
  display.screen = std::make_unique<velnor::X11ScreenSource>(connection);
  display.keyGrabber = std::make_unique<velnor::X11KeyGrabber>(connection);
  display.hotKeyFilter = std::make_unique<velnor::HotKeyFilter>(connection);
  app.installNativeEventFilter(display.hotKeyFilter.get());
  return display;
}

}  // namespace

int main(int argc, char* argv[]) {
  using namespace velnor;

  // Taken before anything else, held until the process ends. A lock file
  // that cannot be used leaves the program running without the guard.
  InstanceLock lock;
  const InstanceLock::Result lockResult = lock.TryAcquire();

  // Chosen once, before the toolkit starts: in a Wayland session Qt runs on
  // Wayland where the compositor or the desktop portal gives the shots, and
  // through XWayland where only the X server can (its key grabs then work
  // for X11 windows). A platform the user names wins.
  WaylandBackend wayland = OpenWaylandBackend();
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
    const bool onWayland = wayland.kind == WaylandBackendKind::Screencopy ||
                           wayland.kind == WaylandBackendKind::Portal;
    qputenv("QT_QPA_PLATFORM", onWayland ? "wayland;xcb" : "xcb");
  }

  VelnorApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("VelnorTOOL"));
  // Before the first window, so that the refused start's message carries the
  // program's icon too, not the desktop's generic one.
  Q_INIT_RESOURCE(icons);
  QIcon programIcon;
  for (const char* file :
       {":/icons/program-16.png", ":/icons/program-32.png", ":/icons/program-48.png"}) {
    programIcon.addFile(QString::fromLatin1(file));
  }
  QApplication::setWindowIcon(programIcon);
  if (lockResult == InstanceLock::Result::Busy) {
    ShowTopmostWarning(nullptr, QStringLiteral("既にVelnoreTOOLが起動されています"));
    return 0;
  }

  // The window hides while the program sits in the tray, and message boxes
  // come and go: the program ends when the main form closes, not when the
  // last visible window does.
  QApplication::setQuitOnLastWindowClosed(false);

  ProgramDisplay display = OpenDisplay(app, wayland);
  // The tray has no way to say it yet: the terminal or the session's log.
  if (display.notice != nullptr) std::fprintf(stderr, "velnortool: %s\n", display.notice);
  // Deleted before the display they use; deleting does not run the close
  // query, so an end through the error handler saves nothing.
  std::unique_ptr<TFMain> mainForm(FMain = new TFMain(*display.screen));
  app.SetMainForm(FMain);
  FMain->KeyGrabber = display.keyGrabber.get();

  SessionSignals signalWatch([&app](int) { app.EndSession(); });
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                   [&app](QSessionManager&) { app.EndSession(); });

  try {
    FMain->FormCreate();
  } catch (...) {
    app.ApplicationEventsException(std::current_exception());
  }
  std::unique_ptr<TFDir> folderPicker(FDir = new TFDir);

  int exitCode = VelnorApplication::kErrorExitCode;
  if (!app.Terminating()) {
    if (FMain->ShowMainFormOnStart) FMain->show();
    exitCode = app.exec();
  }
  if (FMain->TrayIcon != nullptr) FMain->TrayIcon->hide();
  app.SetMainForm(nullptr);
  folderPicker.reset();
  FDir = nullptr;
  mainForm.reset();
  FMain = nullptr;
  return app.Terminating() ? VelnorApplication::kErrorExitCode : exitCode;
}
