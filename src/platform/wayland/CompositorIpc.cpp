/*
 * Finds the focused output, the focused window and where a given window lies by asking the running
 * Wayland compositor over its Unix socket. FromEnvironment picks sway when SWAYSOCK is set,
 * otherwise Hyprland when its instance signature is set, and returns null when neither is. Each
 * query opens a fresh Socket with send and receive timeouts, sends one request and parses the
 * answer with JsonValue. A failed connect, a short read or an unparsable answer becomes nullopt
 * rather than an exception. The sway and hyprland namespace functions work on JSON that is already
 * parsed, so they need no socket.
 */
#include "platform/wayland/CompositorIpc.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace velnor {

namespace {

// An answer never takes this long on a live compositor; a stuck one must
// not hold up the shot.
constexpr int kTimeoutMs = 2000;

// The largest answer we read: a tree with thousands of windows stays well
// below it.
constexpr std::size_t kMaxAnswer = 64u << 20;

// Owns one connected stream socket. A path that is empty or too long for sun_path, or a failed
// socket or connect call, leaves it closed; Open() reports this, and reads and writes then fail.
class Socket {
 public:
  explicit Socket(const std::string& path) {
    sockaddr_un address{};
    // The length check keeps room for the terminating null that is copied below.
    if (path.empty() || path.size() >= sizeof(address.sun_path)) return;
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    // 2000 ms becomes 2 s and 0 µs. After that long, a blocked send or recv returns an error,
    // which the loops treat as failure.
    timeval timeout{kTimeoutMs / 1000, suseconds_t{kTimeoutMs % 1000} * 1000};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) Close();
  }
  ~Socket() { Close(); }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  bool Open() const { return fd_ >= 0; }

  bool WriteAll(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
      // MSG_NOSIGNAL turns a peer that has closed into an EPIPE error instead of a SIGPIPE that
      // would end the process.
      const ssize_t n = ::send(fd_, bytes, size, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      // A zero return, or any error other than EINTR (timeouts included), ends the write as
      // failed.
      if (n <= 0) return false;
      bytes += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

  bool ReadAll(void* data, std::size_t size) {
    auto* bytes = static_cast<std::uint8_t*>(data);
    while (size > 0) {
      const ssize_t n = ::recv(fd_, bytes, size, 0);
      if (n < 0 && errno == EINTR) continue;
      // Zero means the peer closed before size bytes arrived.
      if (n <= 0) return false;
      bytes += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

  // Everything up to the end of the stream.
  std::optional<std::string> ReadToEnd() {
    std::string text;
    char buffer[65536];
    while (true) {
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n < 0 && errno == EINTR) continue;
      // A timeout or any other error throws away what was read; only a clean close returns the
      // text.
      if (n < 0) return std::nullopt;
      if (n == 0) return text;
      text.append(buffer, static_cast<std::size_t>(n));
      // An answer larger than kMaxAnswer is given up on instead of letting the string grow without
      // bound.
      if (text.size() > kMaxAnswer) return std::nullopt;
    }
  }

 private:
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_ = -1;
};

// Missing text and JSON that fails to parse both become nullopt.
std::optional<JsonValue> ParseAnswer(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  try {
    return JsonValue::Parse(*text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Turns x, y, width and height into edges; for example, x 10, y 20, width 100, height 50 gives
// {10, 20, 110, 70}.
Rect RectOf(const JsonValue* rect) {
  if (rect == nullptr) return {};
  const int x = rect->IntAt("x");
  const int y = rect->IntAt("y");
  return Rect{x, y, x + rect->IntAt("width"), y + rect->IntAt("height")};
}

// --- sway ----------------------------------------------------------------

// A node that shows a client (tiled or floating), as opposed to the root,
// an output, a workspace or a split container.
bool IsSwayView(const JsonValue& node) {
  const std::string type = node.StringAt("type");
  if (type != "con" && type != "floating_con") return false;
  const JsonValue* pid = node.Find("pid");
  return pid != nullptr && pid->GetKind() == JsonValue::Kind::Number;
}

// The view's rectangle with its title bar: sway's rect holds the borders but
// leaves out the title above it.
IpcWindow SwayWindowOf(const JsonValue& node) {
  Rect outer = RectOf(node.Find("rect"));
  const Rect deco = RectOf(node.Find("deco_rect"));
  // The title bar height is added above only with border "normal"; for example, rect top 100 with
  // a 24-pixel deco_rect gives top 76.
  if (node.StringAt("border") == "normal" && deco.Height() > 0) outer.top -= deco.Height();
  return IpcWindow{std::to_string(node.IntAt("id")), outer};
}

// Depth-first search through tiled and then floating children; the first match in that order wins,
// and the search stops going deeper past 100 levels.
template <typename Match>
const JsonValue* FindSwayNode(const JsonValue& node, const Match& match, int depth = 0) {
  if (depth > 100) return nullptr;
  if (match(node)) return &node;
  for (const char* children : {"nodes", "floating_nodes"}) {
    const JsonValue* list = node.Find(children);
    if (list == nullptr) continue;
    for (const JsonValue& child : list->Items()) {
      if (const JsonValue* found = FindSwayNode(child, match, depth + 1)) return found;
    }
  }
  return nullptr;
}

class SwayIpc final : public CompositorIpc {
 public:
  explicit SwayIpc(std::string path) : path_(std::move(path)) {}

  std::optional<IpcOutput> FocusedOutput() override {
    auto outputs = ParseAnswer(Ask(kGetOutputs));
    return outputs ? sway::FocusedOutput(*outputs) : std::nullopt;
  }

  std::optional<IpcWindow> FocusedWindow() override {
    auto tree = ParseAnswer(Ask(kGetTree));
    return tree ? sway::FocusedWindow(*tree) : std::nullopt;
  }

  // Looks the window up in a freshly fetched tree, so an id whose window has since closed gives
  // nullopt.
  std::optional<Rect> WindowRect(const std::string& id) override {
    auto tree = ParseAnswer(Ask(kGetTree));
    if (!tree) return std::nullopt;
    auto window = sway::WindowById(*tree, id);
    if (!window) return std::nullopt;
    return window->outer;
  }

 private:
  static constexpr std::uint32_t kGetOutputs = 3;
  static constexpr std::uint32_t kGetTree = 4;
  static constexpr std::string_view kMagic = "i3-ipc";

  // One message with an empty payload and its answer: the magic, the
  // payload's length and the message type (both in the host's byte order),
  // then the payload.
  std::optional<std::string> Ask(std::uint32_t type) {
    Socket socket(path_);
    if (!socket.Open()) return std::nullopt;
    // 14 bytes: 6 of magic, 4 of length and 4 of type.
    std::uint8_t header[14];
    std::memcpy(header, kMagic.data(), kMagic.size());
    const std::uint32_t empty = 0;
    std::memcpy(header + 6, &empty, 4);
    std::memcpy(header + 10, &type, 4);
    if (!socket.WriteAll(header, sizeof header)) return std::nullopt;
    if (!socket.ReadAll(header, sizeof header)) return std::nullopt;
    std::uint32_t length = 0;
    std::uint32_t answerType = 0;
    std::memcpy(&length, header + 6, 4);
    std::memcpy(&answerType, header + 10, 4);
    // An answer with another magic or type, or one longer than kMaxAnswer, is rejected before its
    // payload is allocated.
    if (std::string_view(reinterpret_cast<const char*>(header), 6) != kMagic ||
        answerType != type || length > kMaxAnswer)
      return std::nullopt;
    std::string payload(length, '\0');
    if (!socket.ReadAll(payload.data(), length)) return std::nullopt;
    return payload;
  }

  std::string path_;
};

// --- Hyprland ------------------------------------------------------------

class HyprlandIpc final : public CompositorIpc {
 public:
  explicit HyprlandIpc(std::string path) : path_(std::move(path)) {}

  std::optional<IpcOutput> FocusedOutput() override {
    auto monitors = ParseAnswer(Ask("j/monitors"));
    return monitors ? hyprland::FocusedOutput(*monitors) : std::nullopt;
  }

  std::optional<IpcWindow> FocusedWindow() override {
    auto window = ParseAnswer(Ask("j/activewindow"));
    if (!window) return std::nullopt;
    // BorderSize opens a second connection for every window query.
    return hyprland::Window(*window, BorderSize());
  }

  std::optional<Rect> WindowRect(const std::string& id) override {
    auto clients = ParseAnswer(Ask("j/clients"));
    if (!clients) return std::nullopt;
    const JsonValue* client = hyprland::ClientByAddress(*clients, id);
    if (client == nullptr) return std::nullopt;
    auto window = hyprland::Window(*client, BorderSize());
    if (!window) return std::nullopt;
    return window->outer;
  }

 private:
  // Hyprland draws its border outside the window's own rectangle.
  int BorderSize() {
    auto option = ParseAnswer(Ask("j/getoption general:border_size"));
    if (!option) return 0;
    const int size = option->IntAt("int");
    // A size outside 1 to 999 counts as no border.
    return size > 0 && size < 1000 ? size : 0;
  }

  // One request per connection; the answer ends when Hyprland closes it.
  std::optional<std::string> Ask(const std::string& request) {
    Socket socket(path_);
    if (!socket.Open() || !socket.WriteAll(request.data(), request.size())) return std::nullopt;
    return socket.ReadToEnd();
  }

  std::string path_;
};

// An unset variable gives the empty string, which the callers treat as not set.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

namespace sway {

std::optional<IpcOutput> FocusedOutput(const JsonValue& outputs) {
  for (const JsonValue& output : outputs.Items()) {
    // active defaults to true, so an output without that field still counts; the first focused,
    // active output wins.
    if (!output.BoolAt("focused") || !output.BoolAt("active", true)) continue;
    return IpcOutput{output.StringAt("name"), RectOf(output.Find("rect"))};
  }
  return std::nullopt;
}

// Only the first focused node in search order is looked at. If it is a workspace or container
// rather than a view, the result is nullopt and the search does not go on.
std::optional<IpcWindow> FocusedWindow(const JsonValue& tree) {
  const JsonValue* node =
      FindSwayNode(tree, [](const JsonValue& n) { return n.BoolAt("focused"); });
  if (node == nullptr || !IsSwayView(*node)) return std::nullopt;
  return SwayWindowOf(*node);
}

std::optional<IpcWindow> WindowById(const JsonValue& tree, const std::string& id) {
  const JsonValue* node = FindSwayNode(tree, [&id](const JsonValue& n) {
    // Ids are compared as decimal text, so the id must be the same string that SwayWindowOf
    // produced.
    return IsSwayView(n) && std::to_string(n.IntAt("id")) == id;
  });
  if (node == nullptr) return std::nullopt;
  return SwayWindowOf(*node);
}

}  // namespace sway

namespace hyprland {

std::optional<IpcOutput> FocusedOutput(const JsonValue& monitors) {
  for (const JsonValue& monitor : monitors.Items()) {
    if (!monitor.BoolAt("focused")) continue;
    // Hyprland gives the mode's size in pixels; the layout is in pixels
    // divided by the monitor's scale.
    const double scale =
        monitor.Find("scale") != nullptr ? monitor.Find("scale")->AsNumber(1.0) : 1.0;
    // A missing or non-positive scale counts as 1. For example, a 3840x2160 mode at scale 2 gives
    // a 1920x1080 rectangle at the monitor's x and y.
    const double safeScale = scale > 0.0 ? scale : 1.0;
    const int x = monitor.IntAt("x");
    const int y = monitor.IntAt("y");
    const int width = static_cast<int>(monitor.IntAt("width") / safeScale);
    const int height = static_cast<int>(monitor.IntAt("height") / safeScale);
    return IpcOutput{monitor.StringAt("name"), Rect{x, y, x + width, y + height}};
  }
  return std::nullopt;
}

std::optional<IpcWindow> Window(const JsonValue& window, int borderSize) {
  const JsonValue* at = window.Find("at");
  const JsonValue* size = window.Find("size");
  const std::string address = window.StringAt("address");
  // The window needs an at and a size of exactly two numbers each, and a non-empty address;
  // anything else gives nullopt.
  if (at == nullptr || size == nullptr || at->Items().size() != 2 || size->Items().size() != 2 ||
      address.empty())
    return std::nullopt;
  const int x = at->Items()[0].AsInt();
  const int y = at->Items()[1].AsInt();
  // The border widens every side; for example, at (100, 50) with size 800x600 and border 2 gives
  // {98, 48, 902, 652}.
  Rect outer{x - borderSize, y - borderSize, x + size->Items()[0].AsInt() + borderSize,
             y + size->Items()[1].AsInt() + borderSize};
  return IpcWindow{address, outer};
}

const JsonValue* ClientByAddress(const JsonValue& clients, const std::string& address) {
  for (const JsonValue& client : clients.Items()) {
    // The first client whose address matches exactly wins.
    if (client.StringAt("address") == address) return &client;
  }
  return nullptr;
}

}  // namespace hyprland

std::unique_ptr<CompositorIpc> CompositorIpc::FromEnvironment() {
  const std::string swaySocket = Environment("SWAYSOCK");
  // sway wins when both variables are set.
  if (!swaySocket.empty()) return std::make_unique<SwayIpc>(swaySocket);
  const std::string signature = Environment("HYPRLAND_INSTANCE_SIGNATURE");
  // A signature containing a slash is refused, so it cannot point the path outside the hypr
  // folder.
  if (!signature.empty() && signature.find('/') == std::string::npos) {
    // Newer releases keep the socket in the runtime folder, older ones in /tmp.
    const std::string runtime = Environment("XDG_RUNTIME_DIR");
    std::string path = runtime + "/hypr/" + signature + "/.socket.sock";
    // The runtime-folder path is used only if it exists; otherwise the /tmp path is taken without
    // being checked.
    if (runtime.empty() || ::access(path.c_str(), F_OK) != 0)
      path = "/tmp/hypr/" + signature + "/.socket.sock";
    return std::make_unique<HyprlandIpc>(path);
  }
  return nullptr;
}

}  // namespace velnor
