#pragma once
// The screen as a wlroots-style compositor shows it: every output copied
// into shared memory through the screen copy protocol, in the compositor's
// own pixel format, with the compositor drawing its cursor when asked. The
// output with the keyboard focus and the focused window come from the
// compositor's IPC where it has one (sway, Hyprland).
//
// Coordinates: an output's rectangle starts at its place in the
// compositor's layout and is as large as its picture in pixels, so a scaled
// output's window rectangles are scaled by the same factor.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "capture/ScreenSource.h"

namespace velnor {

class CompositorIpc;

class WaylandScreenSource final : public ScreenSource {
 public:
  // A connection to $WAYLAND_DISPLAY; null when there is no Wayland display
  // or it offers no screen copy. `ipc` may be null (no compositor IPC).
  static std::unique_ptr<WaylandScreenSource> Open(std::unique_ptr<CompositorIpc> ipc);

  ~WaylandScreenSource() override;
  WaylandScreenSource(const WaylandScreenSource&) = delete;
  WaylandScreenSource& operator=(const WaylandScreenSource&) = delete;

  // The output with the keyboard focus, else the first output.
  Rect PrimaryMonitor() override;
  Bitmap Grab(const Rect& area) override;
  std::optional<Bitmap> GrabWithCursor(const Rect& area) override;
  // The compositor draws the cursor into the copy itself (GrabWithCursor).
  std::optional<CursorImage> QueryCursor() override { return std::nullopt; }
  WindowId ForegroundWindow() override;
  std::optional<Rect> WindowRect(WindowId window) override;

  // The output names and rectangles, for tests and messages.
  struct OutputInfo {
    std::string name;
    Rect area;
  };
  std::vector<OutputInfo> Outputs() const;

  // The connection and what it holds (defined with the protocol's callbacks).
  struct State;

 private:
  explicit WaylandScreenSource(std::unique_ptr<State> state);
  Bitmap GrabArea(const Rect& area, bool cursor);

  std::unique_ptr<State> state_;
};

}  // namespace velnor
