#pragma once
// What a compositor tells over its own IPC socket about where the user is:
// the output with the keyboard focus and the focused window's rectangle.
// sway (i3's framing on $SWAYSOCK) and Hyprland ($HYPRLAND_INSTANCE_SIGNATURE)
// are asked; other compositors have no such socket, and the callers fall
// back to the first output and the whole screen.

#include <memory>
#include <optional>
#include <string>

#include "capture/ScreenSource.h"
#include "platform/wayland/JsonValue.h"

namespace velnor {

// An output as the compositor's layout places it (logical coordinates).
struct IpcOutput {
  std::string name;
  Rect logical;
};

// A window: the compositor's own id for it and its outer rectangle (border
// and title bar included) in the layout's logical coordinates.
struct IpcWindow {
  std::string id;
  Rect outer;
};

class CompositorIpc {
 public:
  virtual ~CompositorIpc() = default;

  // The IPC of the compositor this session runs under; null when there is
  // none we know.
  static std::unique_ptr<CompositorIpc> FromEnvironment();

  // Every answer is nullopt when the socket does not answer or the answer
  // holds nothing usable.
  virtual std::optional<IpcOutput> FocusedOutput() = 0;
  virtual std::optional<IpcWindow> FocusedWindow() = 0;
  // Where the window with `id` is now.
  virtual std::optional<Rect> WindowRect(const std::string& id) = 0;
};

// The answers' readers, apart from the sockets so they can be checked on
// recorded answers.
namespace sway {
// GET_OUTPUTS: the active output marked focused.
std::optional<IpcOutput> FocusedOutput(const JsonValue& outputs);
// GET_TREE: the focused view (a workspace or output with the focus is no window).
std::optional<IpcWindow> FocusedWindow(const JsonValue& tree);
// GET_TREE: the view with `id`.
std::optional<IpcWindow> WindowById(const JsonValue& tree, const std::string& id);
}  // namespace sway

namespace hyprland {
// j/monitors: the monitor marked focused.
std::optional<IpcOutput> FocusedOutput(const JsonValue& monitors);
// j/activewindow, grown by the border width (j/getoption general:border_size).
std::optional<IpcWindow> Window(const JsonValue& window, int borderSize);
// j/clients: the client with `address`.
const JsonValue* ClientByAddress(const JsonValue& clients, const std::string& address);
}  // namespace hyprland

}  // namespace velnor
