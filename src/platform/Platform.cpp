#include "platform/Platform.h"

#include <wayland-client.h>
#include <xcb/xcb.h>

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <optional>

#include "common/UserLanguage.h"
#include "platform/NullScreenSource.h"
#include "platform/PortalHotKeySource.h"
#include "platform/ScreenSourceChoice.h"
#include "platform/X11HotKeySource.h"
#include "platform/X11ScreenSource.h"
#include "platform/wayland/portal/PortalScreenSource.h"

namespace velnor {

WaylandBackend ChooseToolkitPlatform() {
  WaylandBackend wayland = OpenWaylandBackend();
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
    const std::vector<ScreenSourceKind> order = ScreenSourceOrder(wayland.session);
    const bool portal =
        std::find(order.begin(), order.end(), ScreenSourceKind::Portal) != order.end();
    const bool onWayland = wayland.session.wayland && (wayland.screencopy || portal);
    // Hotkeys, the grab and the cursor of the X11 path go through the X
    // server: there Qt must use it too (through XWayland in a Wayland
    // session). A Wayland session without XWayland keeps Qt on Wayland, so
    // the program still starts and says why it cannot take shots.
    const bool noXWayland = wayland.session.wayland && qEnvironmentVariableIsEmpty("DISPLAY");
    qputenv("QT_QPA_PLATFORM", onWayland || noXWayland ? "wayland;xcb" : "xcb");
  }
  return wayland;
}

Platform NullPlatform() {
  return Platform{
      "null", std::make_unique<NullScreenSource>(), std::make_unique<NullHotKeySource>(), {}};
}

Platform OpenPlatform(QGuiApplication& app, WaylandBackend wayland) {
  auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* toolkitConnection = x11 != nullptr ? x11->connection() : nullptr;
  bool onToolkitConnection = false;
  ScreenOpeners openers;
  // Opened before the toolkit, which then chose Wayland to match.
  openers.screencopy = [&wayland] { return std::move(wayland.screencopy); };
  std::optional<PortalProblem> portalMissing;
  openers.portal = [&portalMissing] {
    PortalProblem whyNot = PortalProblem::NoService;
    auto screen = PortalScreenSource::Open(&whyNot);
    if (!screen) portalMissing = whyNot;
    return screen;
  };
  openers.x11 = [&]() -> std::unique_ptr<ScreenSource> {
    // The toolkit's own connection: the key presses then arrive in the
    // toolkit's event stream, where the hot key source's filter sees them.
    if (toolkitConnection != nullptr) {
      onToolkitConnection = true;
      return std::make_unique<X11ScreenSource>(toolkitConnection);
    }
    // Qt itself runs on Wayland: a connection of our own to XWayland,
    // without global keys.
    if (!wayland.session.wayland) return nullptr;
    try {
      return X11ScreenSource::Open();
    } catch (const std::exception&) {
      return nullptr;
    }
  };
  // Every capture fails silently and no key is global.
  openers.null = [] { return std::make_unique<NullScreenSource>(); };
  ChosenScreen chosen = ChooseScreenSource(wayland.session, openers);

  Platform platform;
  platform.screen = std::move(chosen.screen);
  // Off the toolkit's X11 connection, a Wayland session's keys are asked of
  // the desktop portal's global shortcuts; where it gives none, the
  // desktop's own shortcuts run the program's commands.
  if (onToolkitConnection) {
    platform.hotKeys = std::make_unique<X11HotKeySource>(toolkitConnection);
  } else if (wayland.session.wayland &&
             QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    platform.hotKeys = std::make_unique<PortalHotKeySource>(UserLanguageFromEnvironment());
  } else {
    platform.hotKeys = std::make_unique<NullHotKeySource>();
  }
  switch (chosen.kind) {
    case ScreenSourceKind::Screencopy:
      platform.name = "wayland-screencopy";
      break;
    case ScreenSourceKind::Portal:
      platform.name = "wayland-portal";
      break;
    case ScreenSourceKind::X11:
      platform.name = wayland.session.wayland ? "xwayland" : "x11";
      break;
    case ScreenSourceKind::Null:
      platform.name = "null";
      break;
  }
  if (chosen.throughXWayland) platform.notice = PlatformNotice::XWaylandOnly;
  // Forced onto the portal and none there: the user learns which part is
  // missing rather than meeting shots that silently fail.
  if (chosen.kind == ScreenSourceKind::Null && portalMissing &&
      wayland.session.forced == ScreenSourceKind::Portal) {
    platform.notice = PlatformNotice::NoPortal;
    platform.portalMissing = *portalMissing;
  }
  return platform;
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
