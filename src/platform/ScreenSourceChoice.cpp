/*
 * Reads the session from the environment, turns it into an ordered list of kinds, and walks that
 * list calling each opener the program supplies until one returns a screen. A forced kind narrows
 * the list to that kind plus the null screen. Kinds without an opener are skipped. When nothing
 * opens, the choice ends in ENoScreenSource naming the first kind in the list.
 */
#include "platform/ScreenSourceChoice.h"

#include <cstdlib>

namespace velnor {

namespace {

// A variable set to the empty string counts as unset.
bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

// Null, and any value outside the listed cases, falls through to openers.null.
const ScreenOpener& OpenerOf(const ScreenOpeners& openers, ScreenSourceKind kind) {
  switch (kind) {
    case ScreenSourceKind::Screencopy:
      return openers.screencopy;
    case ScreenSourceKind::Portal:
      return openers.portal;
    case ScreenSourceKind::X11:
      return openers.x11;
    case ScreenSourceKind::Null:
      break;
  }
  return openers.null;
}

}  // namespace

ScreenSession ScreenSessionFromEnvironment() {
  ScreenSession session;
  session.wayland = Set("WAYLAND_DISPLAY") || Set("WAYLAND_SOCKET");
  // An unknown name forces nothing: the session's own order stands.
  if (const char* forced = std::getenv("VELNOR_SCREEN_SOURCE")) {
    session.forced = ScreenSourceNamed(forced);
  }
  return session;
}

const char* ScreenSourceName(ScreenSourceKind kind) {
  switch (kind) {
    case ScreenSourceKind::Screencopy:
      return "screencopy";
    case ScreenSourceKind::Portal:
      return "portal";
    case ScreenSourceKind::X11:
      return "x11";
    case ScreenSourceKind::Null:
      break;
  }
  return "null";
}

std::optional<ScreenSourceKind> ScreenSourceNamed(std::string_view name) {
  for (ScreenSourceKind kind : {ScreenSourceKind::Screencopy, ScreenSourceKind::Portal,
                                ScreenSourceKind::X11, ScreenSourceKind::Null}) {
    // Names are compared exactly, so case matters: "X11" matches nothing and forces nothing.
    if (name == ScreenSourceName(kind)) return kind;
  }
  return std::nullopt;
}

std::vector<ScreenSourceKind> ScreenSourceOrder(const ScreenSession& session) {
  using Kind = ScreenSourceKind;
  if (session.forced) {
    // Forcing null yields just {Null}, so the null screen is never listed twice.
    if (*session.forced == Kind::Null) return {Kind::Null};
    return {*session.forced, Kind::Null};
  }
  if (session.wayland) return {Kind::Screencopy, Kind::Portal, Kind::X11, Kind::Null};
  return {Kind::X11, Kind::Null};
}

ChosenScreen ChooseScreenSource(const ScreenSession& session, const ScreenOpeners& openers) {
  const std::vector<ScreenSourceKind> order = ScreenSourceOrder(session);
  ChosenScreen chosen;
  for (ScreenSourceKind kind : order) {
    const ScreenOpener& open = OpenerOf(openers, kind);
    if (!open) continue;
    // Set before the call, so it also holds when the X11 opener returns null and the loop goes on
    // to the null screen.
    if (kind == ScreenSourceKind::X11 && session.wayland) chosen.throughXWayland = true;
    chosen.screen = open();
    if (chosen.screen) {
      chosen.kind = kind;
      return chosen;
    }
  }
  // Reached when every listed kind lacked an opener or returned null; in a Wayland session with
  // nothing forced, First is Screencopy.
  throw ENoScreenSource(order.front());
}

}  // namespace velnor
