#include "platform/Platform.h"

#include <optional>

#include "platform/NullScreenSource.h"
#include "platform/X11HotKeySource.h"
#include "platform/X11ScreenSource.h"

namespace velnor {
namespace {

// X11, through the toolkit's own connection: the key presses then arrive in
// the toolkit's event stream, where the hot key source's filter sees them.
std::optional<Platform> OpenX11(QGuiApplication& app) {
  auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return std::nullopt;
  return Platform{"x11", std::make_unique<X11ScreenSource>(connection),
                  std::make_unique<X11HotKeySource>(connection)};
}

// The platforms in the order they are tried. A display server of its own
// (Wayland, say) adds its opener here: it returns nullopt for any session
// that is not its own.
using Opener = std::optional<Platform> (*)(QGuiApplication&);
constexpr Opener kOpeners[] = {OpenX11};

}  // namespace

Platform NullPlatform() {
  return Platform{"null", std::make_unique<NullScreenSource>(),
                  std::make_unique<NullHotKeySource>()};
}

Platform OpenPlatform(QGuiApplication& app) {
  for (const Opener open : kOpeners) {
    if (std::optional<Platform> platform = open(app)) return std::move(*platform);
  }
  return NullPlatform();
}

}  // namespace velnor
