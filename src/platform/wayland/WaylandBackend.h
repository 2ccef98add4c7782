#pragma once
// Which way the program takes shots in a Wayland session, chosen once at
// start: the compositor's screen copy where it offers one (sway, Hyprland,
// river, labwc, Wayfire, niri), else the desktop portal's Screenshot
// interface (GNOME, KDE), else the X11 path through XWayland, which sees
// only X11 windows.

#include <memory>

#include "capture/ScreenSource.h"

namespace velnor {

enum class WaylandBackendKind {
  None,        // not a Wayland session: the X11 path as on any X display
  Screencopy,  // the compositor copies its outputs into our memory
  Portal,      // the desktop portal hands over a picture file
  XWayland,    // the X11 path through XWayland
};

struct WaylandBackend {
  WaylandBackendKind kind = WaylandBackendKind::None;
  // The screen for Screencopy; null for the other kinds (the portal's
  // screen needs the toolkit, the X11 one is opened as on X11).
  std::unique_ptr<ScreenSource> screen;
};

// Looks at the session: WAYLAND_DISPLAY (or WAYLAND_SOCKET) set and a
// compositor that answers. Without screen copy the answer is Portal; the
// caller that cannot reach the portal goes on with XWayland.
// VELNOR_WAYLAND_BACKEND=portal or =xwayland forces that kind where a
// compositor answers (for the tests, which need the other paths under a
// compositor that has screen copy).
WaylandBackend OpenWaylandBackend();

// The name of a kind, for messages and tests.
const char* WaylandBackendName(WaylandBackendKind kind);

}  // namespace velnor
