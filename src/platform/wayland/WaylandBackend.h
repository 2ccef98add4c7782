#pragma once
// The part of the screen's choice that the resident program makes before
// its toolkit starts: the session, and the compositor's screen copy where
// the session's order of sources (ScreenSourceChoice.h) tries it first. The
// toolkit's platform plugin follows from it (Platform.h); the rest of the
// choice is made once the toolkit runs.

#include <memory>

#include "capture/ScreenSource.h"
#include "platform/ScreenSourceChoice.h"

namespace velnor {

struct WaylandBackend {
  ScreenSession session;
  // Open when the compositor copies its outputs for us (sway, Hyprland,
  // river, labwc, Wayfire, niri); null otherwise.
  std::unique_ptr<ScreenSource> screencopy;
};

// Reads the session from the environment and opens the screen copy when the
// session's order starts with it.
WaylandBackend OpenWaylandBackend();

// The compositor's screen copy, or null where no compositor offers one.
std::unique_ptr<ScreenSource> OpenScreencopy();

}  // namespace velnor
