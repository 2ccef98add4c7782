// Program start: a command for the running copy is sent and ends here;
// otherwise the single-instance lock, the application object, the main form,
// the folder picker and the command channel, then the event loop until the
// main form closes.

#include <QGuiApplication>
#include <QIcon>
#include <QSessionManager>
#include <QStringList>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandServer.h"
#include "app/SessionSignals.h"
#include "app/VelnorApplication.h"
#include "app/WarningBox.h"
#include "command/CommandChannel.h"
#include "command/CommandLine.h"
#include "command/CommandMessages.h"
#include "command/InstanceLock.h"
#include "command/ProgramCommands.h"
#include "common/ApplicationId.h"
#include "common/PortalFailure.h"
#include "common/UserLanguage.h"
#include "platform/Platform.h"
#include "program/DialogTexts.h"
#include "program/ResidentMode.h"
#include "program/ResidentTexts.h"
#include "ui/TFDir.h"
#include "ui/TFMain.h"
#include "ui/TextContexts.h"
#include "ui/ToolkitWarnings.h"
#include "ui/UiLanguage.h"

namespace {

// Where the program runs on Wayland itself, the Print Screen keys never
// reach it: how to bind a key to the capture command on this desktop.
std::string KeyBindingNotice(velnor::UserLanguage language) {
  using velnor::ResidentText;
  using velnor::ResidentTextOf;
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return {};
  const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP")
                                   .toLower()
                                   .split(QLatin1Char(':'), Qt::SkipEmptyParts);
  // sway sets no desktop name of its own; its IPC socket names it.
  if (desktops.contains(QLatin1String("sway")) ||
      (desktops.isEmpty() && qEnvironmentVariableIsSet("SWAYSOCK"))) {
    return ResidentTextOf(language, ResidentText::KeysOnSway);
  }
  if (desktops.contains(QLatin1String("gnome"))) {
    return ResidentTextOf(language, ResidentText::KeysOnGnome);
  }
  if (desktops.contains(QLatin1String("kde"))) {
    return ResidentTextOf(language, ResidentText::KeysOnKde);
  }
  return ResidentTextOf(language, ResidentText::KeysOnOtherDesktop);
}

}  // namespace

int main(int argc, char* argv[]) {
  using namespace velnor;

  // A command goes to the copy that runs and needs neither the toolkit nor a
  // display here; nor does it touch the lock, so a copy that is starting at
  // the same moment is not turned away.
  const CommandLine commandLine =
      ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  const UserLanguage language = UserLanguageFromEnvironment();
  if (commandLine.action != CommandLine::Action::Start) {
    return RunCommandLine(commandLine, CommandSocketPath(), language, stdout, stderr);
  }

  // Taken before anything else, held until the process ends. A lock file
  // that cannot be made leaves the program running without the guard; one
  // that someone else may control stops the start (below).
  InstanceLock lock;
  const InstanceLock::Result lockResult = lock.TryAcquire();
  if (lockResult == InstanceLock::Result::Unavailable) {
    PrintLogLine(CommandMessage::RunningWithoutLock, lock.Problem());
  }

  // Qt's platform plugin must be chosen before the application object:
  // Wayland where the compositor or the desktop portal gives the shots, X11
  // (through XWayland in a Wayland session) otherwise.
  WaylandBackend wayland = ChooseToolkitPlatform();
  // Without a display the toolkit would abort the program with a message of
  // its own; the user is told instead what is missing.
  if (const auto displays = UnreachableDisplays()) {
    std::string names;
    for (const std::string& name : *displays)
      names += (names.empty() ? "\"" : ", \"") + name + "\"";
    PrintLogLine(names.empty() ? CommandMessage::NoDisplaySet : CommandMessage::CannotOpenDisplay,
                 names);
    return VelnorApplication::kErrorExitCode;
  }

  VelnorApplication app(argc, argv);
  DropToolkitNoise();
  QCoreApplication::setApplicationName(QStringLiteral("VelnorTOOL"));
  // The Wayland app_id: the compositor finds the launcher, and with it the
  // icon and the name, by it.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
  InstallUiTranslation(app);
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
    ShowTopmostWarning(nullptr, QString::fromStdString(DialogTextOf(DialogText::AlreadyRunning,
                                                                    InstalledUserLanguage())));
    return 0;
  }
  if (lockResult == InstanceLock::Result::Untrusted) {
    PrintLogLine(CommandMessage::LockUnsafe, lock.Problem());
    ShowTopmostWarning(nullptr, MessageText::tr("多重起動防止用のロックファイルを安全に使えないため"
                                                "起動を中止します") +
                                    QStringLiteral("\n") + QString::fromStdString(lock.Problem()));
    return VelnorApplication::kErrorExitCode;
  }

  // The window hides while the program sits in the tray, and message boxes
  // come and go: the program ends when the main form closes, not when the
  // last visible window does.
  QApplication::setQuitOnLastWindowClosed(false);

  // The one place the display is chosen: in a Wayland session the
  // compositor's screen copy or the desktop portal; X11 when the session
  // offers it; else the null platform (no capture, no global keys).
  Platform platform = OpenPlatform(app, std::move(wayland));
  // Told in the terminal or the session's log now, and by the tray once
  // resident mode shows it.
  std::string notice;
  if (platform.notice == PlatformNotice::XWaylandOnly) {
    notice = ResidentTextOf(language, ResidentText::OnlyX11Windows);
  } else if (platform.notice == PlatformNotice::NoPortal) {
    notice = PortalProblemText(language, platform.portalMissing);
  }
  if (!notice.empty()) std::fprintf(stderr, "velnortool: %s\n", notice.c_str());
  // Deleted before the platform it uses; deleting does not run the close
  // query, so an end through the error handler saves nothing.
  auto mainForm = std::make_unique<TFMain>(*platform.screen, platform.hotKeys.get());
  app.SetMainForm(mainForm.get());
  ResidentMode& resident = mainForm->Resident->Mode();
  resident.SetStartupNotice(notice);
  resident.SetKeyBindingNotice(KeyBindingNotice(language));
  TFMain* form = mainForm.get();
  app.SetSaveAtUnexpectedExit([form] {
    bool canClose = true;
    form->FormCloseQuery(canClose);
  });

  SessionSignals signalWatch([&app](int) { app.EndSession(); });
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                   [&app](QSessionManager&) { app.EndSession(); });

  try {
    mainForm->FormCreate();
  } catch (...) {
    app.ApplicationEventsException(std::current_exception());
  }
  // Made after the form's creation: an automatic start with no output folder
  // does not open it.
  auto folderPicker = std::make_unique<TFDir>();
  mainForm->FolderPicker = folderPicker.get();

  // Only the lock's holder serves commands: it alone may replace a socket
  // that a copy which has ended left behind. Without a channel the program
  // runs as before; the commands then say that no copy runs.
  CommandServer commands([form = mainForm.get()](const std::string& command) {
    return RunProgramCommand(form->Resident->Mode(), command);
  });
  if (lockResult == InstanceLock::Result::Acquired) commands.Listen(CommandSocketPath(lock.Path()));

  int exitCode = VelnorApplication::kErrorExitCode;
  if (!app.Terminating()) {
    if (mainForm->ShowMainFormOnStart) mainForm->show();
    exitCode = VelnorApplication::exec();
  }
  resident.HideTrayIcon();
  app.SetMainForm(nullptr);
  mainForm->FolderPicker = nullptr;
  folderPicker.reset();
  mainForm.reset();
  return app.Terminating() ? VelnorApplication::kErrorExitCode : exitCode;
}
