// Program start: a command for the running copy is sent and ends here;
// otherwise the single-instance lock, the application object, the main form,
// the folder picker and the command channel, then the event loop until the
// main form closes.

#include <QGuiApplication>
#include <QIcon>
#include <QSessionManager>
#include <QSystemTrayIcon>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandChannel.h"
#include "app/CommandLine.h"
#include "app/CommandServer.h"
#include "app/InstanceLock.h"
#include "app/NullScreenSource.h"
#include "app/ProgramCommands.h"
#include "app/SessionSignals.h"
#include "app/VelnorApplication.h"
#include "app/WarningBox.h"
#include "platform/X11KeyGrabber.h"
#include "platform/X11ScreenSource.h"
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
};

ProgramDisplay OpenDisplay(velnor::VelnorApplication& app) {
  ProgramDisplay display;
  auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) {
    // Not an X11 display: no hotkeys, and every capture fails silently.
    display.screen = std::make_unique<velnor::NullScreenSource>();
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

  // A command goes to the copy that runs and needs neither the toolkit nor a
  // display here; nor does it touch the lock, so a copy that is starting at
  // the same moment is not turned away.
  const CommandLine commandLine =
      ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  if (commandLine.action != CommandLine::Action::Start) {
    return RunCommandLine(commandLine, CommandSocketPath(), stdout, stderr);
  }

  // Taken before anything else, held until the process ends. A lock file
  // that cannot be used leaves the program running without the guard.
  InstanceLock lock;
  const InstanceLock::Result lockResult = lock.TryAcquire();

  // Hotkeys, the grab and the cursor all go through the X server: under a
  // Wayland session the program must run through XWayland, so Qt's Wayland
  // backend is not used unless the user asks for a platform explicitly.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");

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

  ProgramDisplay display = OpenDisplay(app);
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

  // Only the lock's holder serves commands: it alone may replace a socket
  // that a copy which has ended left behind. Without a channel the program
  // runs as before; the commands then say that no copy runs.
  CommandServer commands(
      [](const std::string& command) { return RunProgramCommand(*FMain, command); });
  if (lockResult == InstanceLock::Result::Acquired) commands.Listen(CommandSocketPath(lock.Path()));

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
