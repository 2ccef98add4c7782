#include "platform/wayland/WaylandBackend.h"

#include <cstdlib>
#include <cstring>

#include "platform/wayland/CompositorIpc.h"
#include "platform/wayland/WaylandScreenSource.h"

namespace velnor {

namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

WaylandBackendKind Forced() {
  const char* value = std::getenv("VELNOR_WAYLAND_BACKEND");
  if (value == nullptr) return WaylandBackendKind::None;
  if (std::strcmp(value, "portal") == 0) return WaylandBackendKind::Portal;
  if (std::strcmp(value, "xwayland") == 0) return WaylandBackendKind::XWayland;
  return WaylandBackendKind::None;
}

}  // namespace

WaylandBackend OpenWaylandBackend() {
  WaylandBackend backend;
  if (!Set("WAYLAND_DISPLAY") && !Set("WAYLAND_SOCKET")) return backend;
  const WaylandBackendKind forced = Forced();
  if (forced != WaylandBackendKind::None) {
    backend.kind = forced;
    return backend;
  }
  backend.screen = WaylandScreenSource::Open(CompositorIpc::FromEnvironment());
  backend.kind = backend.screen ? WaylandBackendKind::Screencopy : WaylandBackendKind::Portal;
  return backend;
}

const char* WaylandBackendName(WaylandBackendKind kind) {
  switch (kind) {
    case WaylandBackendKind::Screencopy:
      return "screencopy";
    case WaylandBackendKind::Portal:
      return "portal";
    case WaylandBackendKind::XWayland:
      return "xwayland";
    case WaylandBackendKind::None:
      break;
  }
  return "none";
}

}  // namespace velnor
