#pragma once
// The display side of the resident program, picked once at its start: the
// screen the capture job reads and the global keys of resident mode.
//
// A platform is what a display server must provide: a ScreenSource (the
// primary monitor, a grab, the cursor, the foreground window and its frame)
// and a HotKeySource (grab and ungrab Print and Alt+Print, report presses and
// refused grabs). OpenPlatform takes the screen ChooseScreenSource picks
// (ScreenSourceChoice.h), falling back to the null platform, on which every
// capture fails silently and no key is global.

#include <QGuiApplication>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "capture/ScreenSource.h"
#include "common/PortalFailure.h"
#include "platform/wayland/WaylandBackend.h"
#include "program/HotKeySource.h"

namespace velnor {

// Something the user is told once at start; the program words it in the
// user's language.
enum class PlatformNotice {
  None,
  XWaylandOnly,  // a Wayland session whose shots see only X11 windows
  NoPortal,      // only the desktop portal was to give shots, and it is missing
};

struct Platform {
  // "x11", "wayland-screencopy", "wayland-portal", "xwayland" or "null"
  std::string name;
  std::unique_ptr<ScreenSource> screen;
  std::unique_ptr<HotKeySource> hotKeys;
  PlatformNotice notice = PlatformNotice::None;
  // NoPortal: what the portal lacks.
  PortalProblem portalMissing = PortalProblem::NoService;
};

// Before the application object exists: how this session gives shots, and
// Qt's platform plugin to match (Wayland where the compositor or the desktop
// portal gives them, X11 through XWayland otherwise), unless the user named
// one in QT_QPA_PLATFORM. Its result goes to OpenPlatform.
WaylandBackend ChooseToolkitPlatform();

// After ChooseToolkitPlatform, before the application object: the displays
// Qt's platform plugins would try, when none of them can be opened (the
// toolkit would abort the program there); empty inside when no display is
// named at all. Nothing when one can be opened, or when the user chose a
// platform that needs no display (QT_QPA_PLATFORM=offscreen and the like).
std::optional<std::vector<std::string>> UnreachableDisplays();

// The first platform that accepts the running session; `app` must exist.
// `wayland` is ChooseToolkitPlatform's answer (none: not a Wayland session).
Platform OpenPlatform(QGuiApplication& app, WaylandBackend wayland = {});

// The platform of no display: for sessions no other platform accepts.
Platform NullPlatform();

}  // namespace velnor
