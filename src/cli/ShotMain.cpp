// velnortool-shot: one screenshot through the same capture job as the
// resident program, for scripts and desktop shortcuts. No toolkit is loaded;
// the only set-up is the display connection the shot needs.

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "capture/CaptureJob.h"
#include "cli/NoTrayHost.h"
#include "cli/PortalHelperScreen.h"
#include "cli/ShotCommand.h"
#include "cli/ShotHeap.h"
#include "common/StageTrace.h"
#include "platform/X11ScreenSource.h"
#include "platform/wayland/WaylandBackend.h"

namespace {

// Exit statuses a script can rely on.
constexpr int kWritten = 0;
constexpr int kFailed = 1;
constexpr int kBadArguments = 2;

int PrintLine(std::FILE* stream, const std::string& text) {
  bool ok = std::fputs(text.c_str(), stream) >= 0 && std::fputc('\n', stream) != EOF &&
            std::fflush(stream) == 0;
  return ok ? 0 : -1;
}

// The compositor's screen in a Wayland session where it copies its outputs
// for us, else the desktop portal's picture; the X server's otherwise
// (through XWayland in a Wayland session without either, which sees only
// X11 windows: said on stderr, as the only place the tool has to tell it).
std::unique_ptr<velnor::ScreenSource> OpenScreen() {
  velnor::WaylandBackend wayland = velnor::OpenWaylandBackend();
  if (wayland.kind == velnor::WaylandBackendKind::Screencopy) return std::move(wayland.screen);
  if (wayland.kind == velnor::WaylandBackendKind::Portal) {
    if (auto portal = velnor::PortalHelperScreen::Open(velnor::PortalHelperScreen::HelperPath()))
      return portal;
  }
  if (wayland.kind != velnor::WaylandBackendKind::None)
    PrintLine(stderr, std::string("velnortool-shot: ") + velnor::kXWaylandOnlyMessage);
  // One grab per process: the plain get-image into the huge-page heap beats
  // a fresh shared segment, which the server must fault in page by page.
  return velnor::X11ScreenSource::Open(nullptr, false);
}

int Shoot(const velnor::ShotCommand& command) {
  std::unique_ptr<velnor::ScreenSource> screen = OpenScreen();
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
  if (!job.LastError.empty()) {
    PrintLine(stderr, job.LastError);
    return kFailed;
  }
  // A path that could not be printed is a failure the caller must see.
  return PrintLine(stdout, job.LastPath) == 0 ? kWritten : kFailed;
}

}  // namespace

int main(int argc, char** argv) {
  velnor::StageTrace::Begin("main");
  velnor::PrepareShotHeap();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  velnor::ShotCommand command;
  try {
    command = velnor::ParseShotCommand(args);
  } catch (const velnor::ShotUsageError& error) {
    std::fprintf(stderr, "velnortool-shot: %s\n%s", error.what(), velnor::kShotUsage);
    return kBadArguments;
  }
  switch (command.action) {
    case velnor::ShotCommand::Action::Help:
      return PrintLine(stdout, velnor::kShotUsage) == 0 ? kWritten : kFailed;
    case velnor::ShotCommand::Action::Version:
      return PrintLine(stdout, "velnortool-shot " VELNOR_VERSION) == 0 ? kWritten : kFailed;
    case velnor::ShotCommand::Action::Shoot:
      break;
  }
  try {
    return Shoot(command);
  } catch (const std::exception& error) {
    PrintLine(stderr, error.what());
    return kFailed;
  }
}
