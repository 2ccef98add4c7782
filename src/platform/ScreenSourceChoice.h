#pragma once
// Which screen the capture job reads, chosen once at start, in the same order
// for the resident program and the one-shot tool: in a Wayland session the
// compositor's screen copy, else the desktop portal, else the X11 path
// through XWayland (which sees only X11 windows); in any other session the
// X server. Each program hands in its own ways of opening each kind (the
// resident program reuses the toolkit's X11 connection and asks the portal
// itself; the tool connects on its own and asks the portal through its
// helper) and says what happens when none opens: the null screen, or a
// failure (no opener for it).

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "capture/ScreenSource.h"

namespace velnor {

enum class ScreenSourceKind {
  Screencopy,  // the compositor copies its outputs into our memory
  Portal,      // the desktop portal hands over a picture file
  X11,         // the X server (through XWayland in a Wayland session)
  Null,        // no screen: every capture fails silently
};

// What the session offers, read from the environment at start.
struct ScreenSession {
  bool wayland = false;  // WAYLAND_DISPLAY or WAYLAND_SOCKET is set
  // VELNOR_SCREEN_SOURCE: only this kind is tried (for the tests, which need
  // every path under one compositor), then what the program does when none
  // opens.
  std::optional<ScreenSourceKind> forced;
};

ScreenSession ScreenSessionFromEnvironment();

// "screencopy", "portal", "x11" and "null", as VELNOR_SCREEN_SOURCE names them.
const char* ScreenSourceName(ScreenSourceKind kind);
std::optional<ScreenSourceKind> ScreenSourceNamed(std::string_view name);

// The kinds tried, first to last; the null screen always comes last.
std::vector<ScreenSourceKind> ScreenSourceOrder(const ScreenSession& session);

// Opens one kind of screen: null when the session has none of that kind
// (the next kind is tried); an exception ends the choice with that failure.
using ScreenOpener = std::function<std::unique_ptr<ScreenSource>()>;

// A program's ways of opening each kind; an empty one is a kind the program
// does not have. Without `null`, a session where nothing opens is a failure.
struct ScreenOpeners {
  ScreenOpener screencopy;
  ScreenOpener portal;
  ScreenOpener x11;
  ScreenOpener null;
};

struct ChosenScreen {
  ScreenSourceKind kind = ScreenSourceKind::Null;
  std::unique_ptr<ScreenSource> screen;
  // The X11 path was tried in a Wayland session: shots see only X11 windows
  // (or none at all, when it did not open either), which the user is told.
  bool throughXWayland = false;
};

// No kind of screen opened and the program has no null screen.
class ENoScreenSource : public std::runtime_error {
 public:
  explicit ENoScreenSource(ScreenSourceKind first)
      : std::runtime_error("no screen source"), First(first) {}
  ScreenSourceKind First;  // the kind tried first (the forced one, if any)
};

// Tries the session's kinds in order with the program's openers.
ChosenScreen ChooseScreenSource(const ScreenSession& session, const ScreenOpeners& openers);

}  // namespace velnor
