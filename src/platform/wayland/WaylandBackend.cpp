/*
 * Builds the backend before the toolkit starts. It reads the session and opens the compositor's
 * screen copy, with any compositor IPC, only when that session's source order puts screencopy
 * first.
 */
#include "platform/wayland/WaylandBackend.h"

#include "platform/wayland/CompositorIpc.h"
#include "platform/wayland/WaylandScreenSource.h"

namespace velnor {

WaylandBackend OpenWaylandBackend() {
  WaylandBackend backend;
  backend.session = ScreenSessionFromEnvironment();
  if (ScreenSourceOrder(backend.session).front() == ScreenSourceKind::Screencopy) {
    backend.screencopy = OpenScreencopy();
  }
  return backend;
}

std::unique_ptr<ScreenSource> OpenScreencopy() {
  return WaylandScreenSource::Open(CompositorIpc::FromEnvironment());
}

}  // namespace velnor
