// velnortool-shot: one screenshot through the same capture job as the
// resident program, for scripts and desktop shortcuts. No toolkit is loaded;
// the only set-up is the display connection the shot needs.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "capture/CaptureJob.h"
#include "capture/ShotFailure.h"
#include "cli/NoTrayHost.h"
#include "cli/PortalHelperScreen.h"
#include "cli/ShotCommand.h"
#include "cli/ShotHeap.h"
#include "cli/ShotMessages.h"
#include "common/Errors.h"
#include "common/PortalFailure.h"
#include "common/StageTrace.h"
#include "common/SystemReason.h"
#include "platform/ScreenSourceChoice.h"
#include "platform/X11ScreenSource.h"
#include "platform/wayland/WaylandBackend.h"

namespace {

// Exit statuses a script can rely on.
constexpr int kWritten = 0;
constexpr int kFailed = 1;
constexpr int kBadArguments = 2;

// The platform's wording when no connection came about; any other failure
// to open the display has a reason worth printing.
constexpr const char* kNoConnection = "Cannot connect to the X display";

velnor::UserLanguage language = velnor::UserLanguage::English;

int PrintLine(std::FILE* stream, const std::string& text) {
  bool ok = std::fputs(text.c_str(), stream) >= 0 && std::fputc('\n', stream) != EOF &&
            std::fflush(stream) == 0;
  return ok ? 0 : -1;
}

// The screen in the order both programs share (the compositor's screen copy,
// the desktop portal's picture, the X server), opened the tool's own way.
// Through XWayland, which sees only X11 windows, it says so on stderr, as
// the only place the tool has to tell it. No null screen: a shot that cannot
// be taken is a failure the caller must see. `portalMissing`: what the
// portal lacked, when it was asked and was not there.
std::unique_ptr<velnor::ScreenSource> OpenScreen(
    std::optional<velnor::PortalProblem>& portalMissing) {
  const velnor::ScreenSession session = velnor::ScreenSessionFromEnvironment();
  velnor::ScreenOpeners openers;
  openers.screencopy = [] { return velnor::OpenScreencopy(); };
  openers.portal = [&portalMissing] {
    velnor::PortalProblem whyNot = velnor::PortalProblem::NoService;
    auto screen =
        velnor::PortalHelperScreen::Open(velnor::PortalHelperScreen::HelperPath(), &whyNot);
    if (!screen) portalMissing = whyNot;
    return screen;
  };
  openers.x11 = [&session] {
    if (session.wayland)
      PrintLine(stderr, "velnortool-shot: " +
                            velnor::ShotText(language, velnor::ShotMessage::XWaylandOnly));
    // One grab per process: the plain get-image into the huge-page heap
    // beats a fresh shared segment, which the server must fault in page by
    // page.
    return velnor::X11ScreenSource::Open(nullptr, false);
  };
  return velnor::ChooseScreenSource(session, openers).screen;
}

int FailLine(const std::string& text) {
  PrintLine(stderr, "velnortool-shot: " + text);
  return kFailed;
}

// One line on stderr: the program's name, the message and the system's reason if it gave one.
int Fail(velnor::ShotMessage message, const std::vector<std::string>& args = {},
         const std::string& reason = {}) {
  std::string line = "velnortool-shot: " + velnor::ShotText(language, message, args);
  if (!reason.empty()) line += ": " + reason;
  PrintLine(stderr, line);
  return kFailed;
}

std::string Reason(int systemError) { return velnor::SystemReason(systemError, language); }

// A failed shot, in the words the tray and the running copy's commands use.
int FailShot(const velnor::ShotFailure& failure) {
  return FailLine(velnor::ShotFailureText(language, failure));
}

int Shoot(velnor::ShotCommand& command) {
  if (command.countNext && command.snapshot.NameMode == 1) {
    try {
      command.count = velnor::NextFreeCounter(command.snapshot.SavePath, command.snapshot.NameText);
    } catch (const std::system_error& error) {
      return Fail(velnor::ShotMessage::CannotReadFolder, {command.snapshot.SavePath},
                  Reason(error.code().value()));
    }
  }
  std::unique_ptr<velnor::ScreenSource> screen;
  std::optional<velnor::PortalProblem> portalMissing;
  try {
    screen = OpenScreen(portalMissing);
  } catch (const velnor::EUntrustedPicture& error) {
    velnor::ShotFailure failure;
    failure.kind = velnor::ShotFailure::Kind::UntrustedPicture;
    failure.path = error.Path;
    return FailShot(failure);
  } catch (const velnor::EPortalFailure& error) {
    // The portal's own failure: nothing of the display was tried.
    return FailLine(velnor::PortalProblemText(language, error.Problem, error.Detail));
  } catch (const velnor::ENoScreenSource& error) {
    // Only the portal was to be asked, and there is none to ask.
    if (error.First == velnor::ScreenSourceKind::Portal && portalMissing)
      return FailLine(velnor::PortalProblemText(language, *portalMissing));
    return Fail(velnor::ShotMessage::NoScreenSource, {velnor::ScreenSourceName(error.First)});
  } catch (const std::exception& error) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') return Fail(velnor::ShotMessage::NoDisplaySet);
    return Fail(velnor::ShotMessage::CannotOpenDisplay, {display},
                std::strcmp(error.what(), kNoConnection) == 0 ? "" : error.what());
  }
  velnor::StageTrace::Mark("connected");
  velnor::NoTrayHost host(command.cursor);
  velnor::CaptureJob job(*screen, host);
  job.Snapshot = command.snapshot;
  job.ShotCount = command.count;
  job.FixedOutputPath = command.output;
  if (command.window)
    job.CaptureActiveWindow();
  else
    job.CaptureFullScreen();
  if (!job.LastError.empty()) return FailShot(job.LastShotFailure());
  // A path that could not be printed is a failure the caller must see.
  if (PrintLine(stdout, job.LastPath) != 0) {
    return Fail(velnor::ShotMessage::CannotPrintPath, {job.LastPath}, Reason(errno));
  }
  return kWritten;
}

}  // namespace

int main(int argc, char** argv) {
  velnor::StageTrace::Begin("main");
  velnor::PrepareShotHeap();
  language = velnor::UserLanguageFromEnvironment();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  velnor::ShotCommand command;
  try {
    command = velnor::ParseShotCommand(args, language);
  } catch (const velnor::ShotUsageError& error) {
    std::fprintf(stderr, "velnortool-shot: %s\n%s\n", error.what(),
                 velnor::ShotText(language, velnor::ShotMessage::TryHelp).c_str());
    return kBadArguments;
  }
  switch (command.action) {
    case velnor::ShotCommand::Action::Help:
      return PrintLine(stdout, velnor::kShotUsage) == 0 ? kWritten : kFailed;
    case velnor::ShotCommand::Action::Version:
      // The first line stays "NAME VERSION" for scripts; the second is the
      // program's description as its version data gives it.
      return PrintLine(stdout, "velnortool-shot " VELNOR_VERSION "\nAutomatic Screen Velnor") == 0
                 ? kWritten
                 : kFailed;
    case velnor::ShotCommand::Action::Shoot:
      break;
  }
  try {
    return Shoot(command);
  } catch (const std::exception& error) {
    velnor::ShotFailure failure;
    failure.reason = error.what();
    return FailShot(failure);
  }
}
