#include "platform/Platform.h"

#include <exception>
#include <optional>

#include "platform/NullScreenSource.h"
#include "platform/X11HotKeySource.h"
#include "platform/X11ScreenSource.h"
#include "platform/wayland/portal/PortalScreenSource.h"

namespace velnor {
namespace {

// X11, through the toolkit's own connection: the key presses then arrive in
// the toolkit's event stream, where the hot key source's filter sees them.
std::optional<Platform> OpenX11(QGuiApplication& app) {
  auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return std::nullopt;
  return Platform{"x11",
                  std::make_unique<X11ScreenSource>(connection),
                  std::make_unique<X11HotKeySource>(connection),
                  {}};
}

// A Wayland session: the compositor's screen copy, else the desktop portal.
// No global keys: the desktop's shortcuts run the program's commands.
std::optional<Platform> OpenWayland(WaylandBackend& wayland) {
  if (wayland.kind == WaylandBackendKind::Screencopy && wayland.screen) {
    return Platform{
        "wayland-screencopy", std::move(wayland.screen), std::make_unique<NullHotKeySource>(), {}};
  }
  if (wayland.kind == WaylandBackendKind::Portal) {
    if (auto portal = PortalScreenSource::Open()) {
      return Platform{
          "wayland-portal", std::move(portal), std::make_unique<NullHotKeySource>(), {}};
    }
    // No portal to ask: the X11 path is all that is left.
    wayland.kind = WaylandBackendKind::XWayland;
  }
  return std::nullopt;
}

// The X11 path in a Wayland session where Qt itself runs on Wayland: a
// connection of its own to XWayland, without global keys.
std::optional<Platform> OpenOwnXWayland() {
  try {
    return Platform{"xwayland", X11ScreenSource::Open(), std::make_unique<NullHotKeySource>(), {}};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

WaylandBackend ChooseToolkitPlatform() {
  WaylandBackend wayland = OpenWaylandBackend();
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
    const bool onWayland = wayland.kind == WaylandBackendKind::Screencopy ||
                           wayland.kind == WaylandBackendKind::Portal;
    // Hotkeys, the grab and the cursor of the X11 path go through the X
    // server: there Qt must use it too (through XWayland in a Wayland
    // session). A Wayland session without XWayland keeps Qt on Wayland, so
    // the program still starts and says why it cannot take shots.
    const bool noXWayland =
        wayland.kind == WaylandBackendKind::XWayland && qEnvironmentVariableIsEmpty("DISPLAY");
    qputenv("QT_QPA_PLATFORM", onWayland || noXWayland ? "wayland;xcb" : "xcb");
  }
  return wayland;
}

Platform NullPlatform() {
  return Platform{
      "null", std::make_unique<NullScreenSource>(), std::make_unique<NullHotKeySource>(), {}};
}

Platform OpenPlatform(QGuiApplication& app, WaylandBackend wayland) {
  if (std::optional<Platform> platform = OpenWayland(wayland)) return std::move(*platform);
  const bool xwayland = wayland.kind == WaylandBackendKind::XWayland;
  std::optional<Platform> platform = OpenX11(app);
  if (!platform && xwayland) platform = OpenOwnXWayland();
  if (!platform) platform = NullPlatform();
  if (xwayland) {
    if (platform->name == "x11") platform->name = "xwayland";
    platform->notice = PlatformNotice::XWaylandOnly;
  }
  return std::move(*platform);
}

}  // namespace velnor
