#include "platform/Platform.h"

#include <wayland-client.h>
#include <xcb/xcb.h>

#include <QString>

#include <cstdlib>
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

std::optional<std::vector<std::string>> UnreachableDisplays() {
  const QString plugins = qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("xcb"));
  std::vector<std::string> tried;
  for (const QString& entry : plugins.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString plugin = entry.section(QLatin1Char(':'), 0, 0).trimmed();
    if (plugin == QLatin1String("xcb")) {
      const char* display = std::getenv("DISPLAY");
      if (display == nullptr || *display == '\0') continue;
      xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
      const bool opened = xcb_connection_has_error(connection) == 0;
      xcb_disconnect(connection);
      if (opened) return std::nullopt;
      tried.emplace_back(display);
    } else if (plugin.startsWith(QLatin1String("wayland"))) {
      // A socket handed over by the compositor is the toolkit's to take.
      if (qEnvironmentVariableIsSet("WAYLAND_SOCKET")) return std::nullopt;
      // Unset, the library's default name is tried, as the toolkit does.
      if (wl_display* connection = wl_display_connect(nullptr)) {
        wl_display_disconnect(connection);
        return std::nullopt;
      }
      const char* display = std::getenv("WAYLAND_DISPLAY");
      if (display != nullptr && *display != '\0') tried.emplace_back(display);
    } else {
      return std::nullopt;  // a platform of the user's choice, with or without a display
    }
  }
  return tried;
}

}  // namespace velnor
