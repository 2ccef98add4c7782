/*
 * Captures the screen through the wlr screencopy protocol over its own Wayland connection, and
 * turns compositor IPC answers into output areas and window rectangles. State owns the connection,
 * the bound globals and one Output per wl_output. The registry and output listeners fill it only
 * while DispatchUntil runs, so PrimaryMonitor, GrabArea and WindowRect first call Refresh to take
 * up outputs that came or went. A grab picks the output that overlaps the area most, asks for a
 * frame, learns the buffer it needs, has the compositor copy into a memfd-backed wl_shm buffer,
 * and wraps that memory in a Bitmap. Windows from the IPC are handed out as small numeric
 * WindowIds that map back to the compositor's ids.
 */
#include "platform/wayland/WaylandScreenSource.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <vector>

#include "common/Errors.h"
#include "common/FileDescriptor.h"
#include "platform/wayland/CompositorIpc.h"
#include "platform/wayland/ShmPixelFormat.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace velnor {

namespace {

// A compositor answers a copy within a frame or two; one that does not
// answer at all must not hold up the program.
constexpr auto kAnswerTimeout = std::chrono::seconds(5);

// Listeners write into this through the pointer given as user data, so each Output sits behind a
// unique_ptr and keeps its address while its proxies exist.
struct Output {
  wl_output* proxy = nullptr;
  zxdg_output_v1* layout = nullptr;
  // The registry name, which OnGlobalRemove matches to drop this output.
  std::uint32_t global = 0;
  std::string name;
  // The place in the layout, in logical coordinates: from the xdg output
  // where the compositor offers it, else from the output's own geometry
  // (which wlroots sends as 0,0 for every output).
  int x = 0;
  int y = 0;
  // Set once the xdg output reports a position. From then on OnGeometry no longer overwrites x and
  // y.
  bool placedByLayout = false;
  // A wl_output transform value; the odd values are the quarter turns (90 and 270, plain or
  // flipped).
  int transform = WL_OUTPUT_TRANSFORM_NORMAL;
  int modeWidth = 0;
  int modeHeight = 0;
  // The integer scale from the scale event. Logical raises it to at least 1 before dividing.
  int scale = 1;

  // The picture's size: the mode turned by the output's transform.
  int PixelWidth() const { return (transform & 1) != 0 ? modeHeight : modeWidth; }
  // Example: a 1920x1080 mode with transform 1 gives PixelWidth 1080 and PixelHeight 1920.
  int PixelHeight() const { return (transform & 1) != 0 ? modeWidth : modeHeight; }
  // Starts at the logical layout position but spans the full pixel size. Grab areas and overlaps
  // are measured in this space.
  Rect Area() const { return Rect{x, y, x + PixelWidth(), y + PixelHeight()}; }
  // Same origin, with the size divided by the scale: a 2560x1440 output at scale 2 spans 1280x720.
  // Integer division drops any remainder.
  Rect Logical() const {
    const int s = std::max(scale, 1);
    return Rect{x, y, x + PixelWidth() / s, y + PixelHeight() / s};
  }
};

// The position here is kept only until an xdg output has placed the output; the transform is taken
// every time.
void OnGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t,
                const char*, const char*, int32_t transform) {
  auto* output = static_cast<Output*>(data);
  if (!output->placedByLayout) {
    output->x = x;
    output->y = y;
  }
  output->transform = transform;
}

// Only the current mode counts; other listed modes are ignored.
void OnMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  auto* output = static_cast<Output*>(data);
  output->modeWidth = width;
  output->modeHeight = height;
}

// Done, description and the xdg size carry nothing used here, but each listener slot needs a
// function.
void OnDone(void*, wl_output*) {}

void OnScale(void* data, wl_output*, int32_t factor) { static_cast<Output*>(data)->scale = factor; }

// The name event arrives only at bound version 4. A null name is stored as empty, which FindOutput
// treats as unnamed.
void OnName(void* data, wl_output*, const char* name) {
  static_cast<Output*>(data)->name = name != nullptr ? name : "";
}

void OnDescription(void*, wl_output*, const char*) {}

const wl_output_listener kOutputListener = {OnGeometry, OnMode, OnDone,
                                            OnScale,    OnName, OnDescription};

void OnLayoutPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
  auto* output = static_cast<Output*>(data);
  output->placedByLayout = true;
  output->x = x;
  output->y = y;
}

void OnLayoutSize(void*, zxdg_output_v1*, int32_t, int32_t) {}

void OnLayoutDone(void*, zxdg_output_v1*) {}

const zxdg_output_v1_listener kLayoutListener = {OnLayoutPosition, OnLayoutSize, OnLayoutDone};

// Asks where the layout places the output, once per output.
void AskPlace(zxdg_output_manager_v1* layouts, Output& output) {
  // Does nothing while there is no xdg output manager or when this output was already asked.
  // OnGlobal calls it for every output once the manager appears, so announcement order does not
  // matter.
  if (layouts == nullptr || output.layout != nullptr) return;
  output.layout = zxdg_output_manager_v1_get_xdg_output(layouts, output.proxy);
  zxdg_output_v1_add_listener(output.layout, &kLayoutListener, &output);
}

// Destroys the xdg output first. It sends release only when the bound version has that request;
// older bindings can only destroy the proxy on this side.
void ReleaseOutput(Output& output) {
  if (output.layout != nullptr) zxdg_output_v1_destroy(output.layout);
  if (wl_output_get_version(output.proxy) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
    wl_output_release(output.proxy);
  else
    wl_output_destroy(output.proxy);
}

// What the compositor says about one frame.
struct FrameState {
  // Set by the buffer event, which gives the format, size and stride the compositor wants for the
  // copy.
  bool haveBuffer = false;
  std::uint32_t format = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t stride = 0;
  // Y_INVERT here means the copy is stored bottom row first.
  std::uint32_t flags = 0;
  // Set when the copy into our buffer has finished.
  bool ready = false;
  // Set when the compositor gives up; both waits in GrabArea stop on it.
  bool failed = false;
};

void OnFrameBuffer(void* data, zwlr_screencopy_frame_v1*, uint32_t format, uint32_t width,
                   uint32_t height, uint32_t stride) {
  auto* frame = static_cast<FrameState*>(data);
  frame->haveBuffer = true;
  frame->format = format;
  frame->width = width;
  frame->height = height;
  frame->stride = stride;
}

void OnFrameFlags(void* data, zwlr_screencopy_frame_v1*, uint32_t flags) {
  static_cast<FrameState*>(data)->flags = flags;
}

void OnFrameReady(void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {
  static_cast<FrameState*>(data)->ready = true;
}

void OnFrameFailed(void* data, zwlr_screencopy_frame_v1*) {
  static_cast<FrameState*>(data)->failed = true;
}

const zwlr_screencopy_frame_v1_listener kFrameListener = {OnFrameBuffer, OnFrameFlags, OnFrameReady,
                                                          OnFrameFailed};

// A shared-memory file mapped here; the bitmap over it keeps it alive.
class Mapping {
 public:
  Mapping(void* data, std::size_t size) : data_(data), size_(size) {}
  // Unmaps exactly once. Copying is deleted so two owners cannot both unmap.
  ~Mapping() { ::munmap(data_, size_); }
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;
  std::uint8_t* Data() const { return static_cast<std::uint8_t*>(data_); }

 private:
  void* data_;
  std::size_t size_;
};

// Lets unique_ptr destroy a Wayland proxy with its own destroy function, so proxies are freed on
// every exit, thrown errors included.
template <typename T, void (*Destroy)(T*)>
struct ProxyDeleter {
  void operator()(T* proxy) const {
    if (proxy != nullptr) Destroy(proxy);
  }
};

// Turns the rows upside down where they are: the compositor said its copy
// has the bottom row first.
void FlipRows(std::uint8_t* pixels, std::size_t stride, int height) {
  // One row of scratch space. Rows swap pairwise toward the middle, so an odd height leaves the
  // middle row in place, and heights 0 or 1 change nothing.
  std::vector<std::uint8_t> spare(stride);
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    std::uint8_t* a = pixels + static_cast<std::size_t>(top) * stride;
    std::uint8_t* b = pixels + static_cast<std::size_t>(bottom) * stride;
    std::memcpy(spare.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, spare.data(), stride);
  }
}

// Area of the intersection, 0 when the rectangles only touch or do not meet: (0,0,100,100) and
// (50,50,200,200) give 50*50 = 2500.
int Overlap(const Rect& a, const Rect& b) {
  const int w = std::min(a.right, b.right) - std::max(a.left, b.left);
  const int h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

// Everything the source owns on the connection; the registry listener receives it as user data.
struct WaylandScreenSource::State {
  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  wl_shm* shm = nullptr;
  zwlr_screencopy_manager_v1* manager = nullptr;
  zxdg_output_manager_v1* layouts = nullptr;
  // Listeners hold raw pointers into these Outputs, so they are erased only in OnGlobalRemove,
  // after ReleaseOutput.
  std::vector<std::unique_ptr<Output>> outputs;
  std::unique_ptr<CompositorIpc> ipc;
  // The compositor's ids of the windows handed out as WindowIds.
  std::map<WindowId, std::string> windows;
  // Starts at 1 and skips 0 on wrap, so 0 stays the answer for no window.
  WindowId nextWindow = 1;
  // Counts the outputs announced so far (Refresh asks a new one's details).
  unsigned outputsAnnounced = 0;

  // Proxies go before the registry, and the registry before the display, since disconnecting frees
  // the connection they belong to.
  ~State() {
    for (auto& output : outputs) {
      if (output->proxy != nullptr) ReleaseOutput(*output);
    }
    if (layouts != nullptr) zxdg_output_manager_v1_destroy(layouts);
    if (manager != nullptr) zwlr_screencopy_manager_v1_destroy(manager);
    if (shm != nullptr) wl_shm_destroy(shm);
    if (registry != nullptr) wl_registry_destroy(registry);
    if (display != nullptr) wl_display_disconnect(display);
  }

  // Runs the compositor's events until `done` holds; throws when the
  // connection breaks or the compositor stays silent.
  void DispatchUntil(const std::function<bool()>& done) {
    // The deadline is fixed once per wait, so a stream of unrelated events cannot stretch the wait
    // past kAnswerTimeout.
    const auto deadline = std::chrono::steady_clock::now() + kAnswerTimeout;
    while (!done()) {
      // prepare_read refuses while events are already queued. Those are dispatched first, and the
      // loop then checks done again.
      if (wl_display_prepare_read(display) != 0) {
        if (wl_display_dispatch_pending(display) < 0) Broken();
        continue;
      }
      // Requests must reach the compositor before we wait for its answer. EAGAIN means the socket
      // is full, so it waits up to 100 ms for room and retries. Any other error cancels the read
      // this thread prepared before throwing.
      while (wl_display_flush(display) < 0) {
        if (errno != EAGAIN) {
          wl_display_cancel_read(display);
          Broken();
        }
        pollfd out{wl_display_get_fd(display), POLLOUT, 0};
        ::poll(&out, 1, 100);
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd in{wl_display_get_fd(display), POLLIN, 0};
      // With no time left, poll is skipped and the wait counts as timed out.
      const int ready = left.count() > 0 ? ::poll(&in, 1, static_cast<int>(left.count())) : 0;
      if (ready <= 0) {
        wl_display_cancel_read(display);
        // An interrupted poll retries with the time still left; a real timeout or any other poll
        // error ends the wait.
        if (ready < 0 && errno == EINTR) continue;
        throw VelnorError("The compositor did not answer");
      }
      // Reading queues the events; dispatching runs the listeners that set what done tests.
      if (wl_display_read_events(display) < 0) Broken();
      if (wl_display_dispatch_pending(display) < 0) Broken();
    }
  }

  // Waits until the compositor has handled every earlier request and sent the events they cause,
  // using a sync callback that sets done.
  void Roundtrip() {
    bool done = false;
    static const wl_callback_listener listener = {
        [](void* data, wl_callback*, uint32_t) { *static_cast<bool*>(data) = true; }};
    // The callback is destroyed when this returns or throws, so a timeout leaves no listener
    // pointing at the dead local.
    std::unique_ptr<wl_callback, ProxyDeleter<wl_callback, wl_callback_destroy>> callback(
        wl_display_sync(display));
    wl_callback_add_listener(callback.get(), &listener, &done);
    DispatchUntil([&done] { return done; });
  }

  // Takes up the outputs added, changed or removed since the last call: the
  // first round trip delivers the announcements (and binds a new output), a
  // second one the new output's mode, name and place in the layout.
  void Refresh() {
    // A running count rather than the list's size, so an output removed and another added between
    // calls still shows as new.
    const unsigned before = outputsAnnounced;
    Roundtrip();
    if (outputsAnnounced != before) Roundtrip();
  }

  [[noreturn]] static void Broken() { throw VelnorError("The connection to the compositor broke"); }

  // Matches the IPC's output by name first; only unnamed outputs are matched by their layout
  // origin.
  const Output* FindOutput(const std::string& name, const Rect& logical) const {
    for (const auto& output : outputs) {
      if (!name.empty() && output->name == name) return output.get();
    }
    // Outputs bound below version 4 have no names: the place tells them apart.
    for (const auto& output : outputs) {
      if (output->name.empty() && output->x == logical.left && output->y == logical.top)
        return output.get();
    }
    return nullptr;
  }
};

namespace {

// Binds the first wl_shm, screencopy manager and xdg output manager it sees, each at version 1.
// Every wl_output is bound at up to version 4, so that name events arrive.
void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
  auto* state = static_cast<WaylandScreenSource::State*>(data);
  if (std::strcmp(interface, wl_shm_interface.name) == 0 && state->shm == nullptr) {
    state->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0 &&
             state->manager == nullptr) {
    state->manager = static_cast<zwlr_screencopy_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface, 1));
  } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 &&
             state->layouts == nullptr) {
    state->layouts = static_cast<zxdg_output_manager_v1*>(
        wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, 1));
    // Outputs announced before the xdg manager send their layout request now.
    for (auto& output : state->outputs) AskPlace(state->layouts, *output);
  } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
    auto output = std::make_unique<Output>();
    output->global = name;
    output->proxy = static_cast<wl_output*>(
        wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 4u)));
    wl_output_add_listener(output->proxy, &kOutputListener, output.get());
    AskPlace(state->layouts, *output);
    state->outputs.push_back(std::move(output));
    // Refresh compares this count to decide on a second round trip.
    ++state->outputsAnnounced;
  }
}

// Only outputs are looked up; the removal of any other global is ignored. The Output is freed by
// erase, after its proxies.
void OnGlobalRemove(void* data, wl_registry*, uint32_t name) {
  auto* state = static_cast<WaylandScreenSource::State*>(data);
  auto& outputs = state->outputs;
  for (auto it = outputs.begin(); it != outputs.end(); ++it) {
    if ((*it)->global != name) continue;
    ReleaseOutput(**it);
    outputs.erase(it);
    return;
  }
}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

}  // namespace

// Returns null rather than throwing when there is no Wayland display, when the compositor lacks
// wl_shm, screencopy or any output, or when either round trip fails. In those cases the ipc passed
// in is dropped.
std::unique_ptr<WaylandScreenSource> WaylandScreenSource::Open(std::unique_ptr<CompositorIpc> ipc) {
  auto state = std::make_unique<State>();
  state->display = wl_display_connect(nullptr);
  if (state->display == nullptr) return nullptr;
  state->registry = wl_display_get_registry(state->display);
  wl_registry_add_listener(state->registry, &kRegistryListener, state.get());
  try {
    state->Roundtrip();  // the globals
    // Checked after the first round trip, because that is when the registry has announced its
    // globals.
    if (state->manager == nullptr || state->shm == nullptr || state->outputs.empty())
      return nullptr;
    state->Roundtrip();  // the outputs' modes, names and places in the layout
  } catch (const VelnorError&) {
    return nullptr;
  }
  // The IPC is kept only once the connection is known to work.
  state->ipc = std::move(ipc);
  return std::unique_ptr<WaylandScreenSource>(new WaylandScreenSource(std::move(state)));
}

WaylandScreenSource::WaylandScreenSource(std::unique_ptr<State> state) : state_(std::move(state)) {}

WaylandScreenSource::~WaylandScreenSource() = default;

// Reports the outputs as last refreshed; it reads no new events itself.
std::vector<WaylandScreenSource::OutputInfo> WaylandScreenSource::Outputs() const {
  std::vector<OutputInfo> list;
  for (const auto& output : state_->outputs) list.push_back({output->name, output->Area()});
  return list;
}

// Prefers the output the IPC calls focused, once it is matched to a bound output. Without IPC or a
// match it falls back to the first output announced.
Rect WaylandScreenSource::PrimaryMonitor() {
  // The compositor's IPC knows the outputs as they are now; this connection
  // hears of outputs added or removed only when it reads its events.
  state_->Refresh();
  if (state_->ipc) {
    if (auto focused = state_->ipc->FocusedOutput()) {
      if (const Output* output = state_->FindOutput(focused->name, focused->logical))
        return output->Area();
    }
  }
  if (state_->outputs.empty()) throw VelnorError("The compositor shows no output");
  return state_->outputs.front()->Area();
}

Bitmap WaylandScreenSource::Grab(const Rect& area) { return GrabArea(area, false); }

std::optional<Bitmap> WaylandScreenSource::GrabWithCursor(const Rect& area) {
  return GrabArea(area, true);
}

Bitmap WaylandScreenSource::GrabArea(const Rect& area, bool cursor) {
  State& s = *state_;
  s.Refresh();  // outputs that came or went since the last shot
  const Output* output = nullptr;
  int best = 0;
  // The output with the largest overlap wins. On a tie the earlier one keeps it, and an area on no
  // output leaves output null.
  for (const auto& candidate : s.outputs) {
    const int overlap = Overlap(candidate->Area(), area);
    if (overlap > best) {
      best = overlap;
      output = candidate.get();
    }
  }
  // An inverted area is clamped to zero size.
  const int width = std::max(area.Width(), 0);
  const int height = std::max(area.Height(), 0);
  // An area that touches no output gives a bitmap of the area's size without asking the
  // compositor.
  if (output == nullptr) return Bitmap(width, height, PixelFormat::Xrgb32());

  FrameState frame;
  // A new frame for each shot; cursor decides whether the compositor draws the pointer into the
  // copy.
  std::unique_ptr<zwlr_screencopy_frame_v1,
                  ProxyDeleter<zwlr_screencopy_frame_v1, zwlr_screencopy_frame_v1_destroy>>
      proxy(zwlr_screencopy_manager_v1_capture_output(s.manager, cursor ? 1 : 0, output->proxy));
  zwlr_screencopy_frame_v1_add_listener(proxy.get(), &kFrameListener, &frame);
  // First wait: the compositor describes the buffer it will copy into.
  s.DispatchUntil([&frame] { return frame.haveBuffer || frame.failed; });
  if (frame.failed) throw VelnorError("The compositor refused to copy the screen");

  const std::optional<ShmBitmapFormat> format = BitmapFormatOfShm(frame.format);
  if (!format) throw VelnorError("Unsupported display pixel format");
  // The fewest bytes a row can take, rounded up: 1920 pixels at 32 bits need 7680, and at 24 bits
  // 5760.
  const std::size_t minStride = (static_cast<std::size_t>(frame.width) *
                                     static_cast<std::size_t>(format->format.bitsPerPixel) +
                                 7) /
                                8;
  // Caps each side at 65536 and the stride at the int32 range, since wl_shm takes int32 sizes.
  if (frame.width == 0 || frame.height == 0 || frame.width > 1u << 16 || frame.height > 1u << 16 ||
      frame.stride < minStride ||
      frame.stride > static_cast<std::uint32_t>(std::numeric_limits<int32_t>::max()))
    throw VelnorError("Unsupported display pixel format");
  // Checked against int32 as well, because wl_shm_create_pool takes an int32 size.
  const std::size_t size = static_cast<std::size_t>(frame.stride) * frame.height;
  if (size > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) throw EOutOfResources();

  // An anonymous in-memory file sized to the frame, created close-on-exec. Its descriptor is sent
  // to the compositor with the pool, so both sides map the same pages.
  FileDescriptor file(::memfd_create("velnor-screen", MFD_CLOEXEC));
  if (file.Get() < 0 || ::ftruncate(file.Get(), static_cast<off_t>(size)) != 0)
    throw EOutOfResources();
  void* data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, file.Get(), 0);
  if (data == MAP_FAILED) throw EOutOfResources();
  // Shared so that the Bitmap wrapped below keeps the mapping alive after this function returns.
  auto mapping = std::make_shared<Mapping>(data, size);

  // Pool and buffer only need to live until the copy is done; they are destroyed on return while
  // the mapping stays.
  std::unique_ptr<wl_shm_pool, ProxyDeleter<wl_shm_pool, wl_shm_pool_destroy>> pool(
      wl_shm_create_pool(s.shm, file.Get(), static_cast<int32_t>(size)));
  std::unique_ptr<wl_buffer, ProxyDeleter<wl_buffer, wl_buffer_destroy>> buffer(
      wl_shm_pool_create_buffer(pool.get(), 0, static_cast<int32_t>(frame.width),
                                static_cast<int32_t>(frame.height),
                                static_cast<int32_t>(frame.stride), frame.format));
  // Asks the compositor to copy the frame into our buffer.
  zwlr_screencopy_frame_v1_copy(proxy.get(), buffer.get());
  // Second wait: the pixels are in place once ready arrives.
  s.DispatchUntil([&frame] { return frame.ready || frame.failed; });
  if (frame.failed) throw VelnorError("The compositor refused to copy the screen");

  // The flip runs before wrapping, so every reader sees the top row first.
  if ((frame.flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0)
    FlipRows(mapping->Data(), frame.stride, static_cast<int>(frame.height));
  // Carries the format's colour table, which is empty unless the format is 8-bit.
  Bitmap picture =
      Bitmap::Wrap(static_cast<int>(frame.width), static_cast<int>(frame.height), format->format,
                   mapping->Data(), frame.stride, mapping, format->colourTable);

  // The whole output, as the capture job asks for it: the compositor's own
  // pixels, not copied again.
  const Rect outputArea = output->Area();
  // Returned as it is only when the requested area is exactly this output and the frame has the
  // area's size; otherwise it is copied.
  if (area == outputArea && picture.Width() == width && picture.Height() == height) return picture;
  // Any other area: what of it lies on this output, the rest white.
  Bitmap result(width, height, picture.Format(), picture.ColourTable());
  // The offsets are the area's origin relative to the output's origin, both in the Area space.
  result.CopyFrom(picture, area.left - outputArea.left, area.top - outputArea.top);
  return result;
}

// Each call issues a fresh id, even for the same window. 0 means no IPC or no focused window.
WindowId WaylandScreenSource::ForegroundWindow() {
  if (!state_->ipc) return 0;
  auto window = state_->ipc->FocusedWindow();
  if (!window) return 0;
  // The last few windows are enough: a shot asks for the rectangle of the
  // window it has just been handed.
  if (state_->windows.size() > 64) state_->windows.erase(state_->windows.begin());
  const WindowId id = state_->nextWindow++;
  if (state_->nextWindow == 0) state_->nextWindow = 1;
  state_->windows[id] = window->id;
  return id;
}

// Asks the IPC for the window's current logical rectangle and converts it into the Area pixel
// space. Ids never issued, or already evicted, give nullopt.
std::optional<Rect> WaylandScreenSource::WindowRect(WindowId window) {
  if (!state_->ipc) return std::nullopt;
  auto known = state_->windows.find(window);
  if (known == state_->windows.end()) return std::nullopt;
  std::optional<Rect> logical = state_->ipc->WindowRect(known->second);
  if (!logical) return std::nullopt;
  state_->Refresh();
  // Into the pixels of the output that holds the window's centre.
  const int cx = logical->left + logical->Width() / 2;
  const int cy = logical->top + logical->Height() / 2;
  // The centre alone decides the output, so a window spanning two outputs is scaled by one of
  // them.
  for (const auto& output : state_->outputs) {
    const Rect l = output->Logical();
    // Outputs with a zero logical size are skipped, since they would divide by zero below.
    if (cx < l.left || cx >= l.right || cy < l.top || cy >= l.bottom || l.Width() <= 0 ||
        l.Height() <= 0)
      continue;
    const Rect a = output->Area();
    // Scales a logical coordinate by the ratio of pixel size to logical size. An output at x=0
    // with a 3840-pixel mode at scale 2 is 1920 logical wide, so logical x 100 becomes 200. The
    // long long product keeps the multiplication from overflowing before the division.
    auto scaleX = [&](int x) {
      return a.left + static_cast<int>(static_cast<long long>(x - l.left) * a.Width() / l.Width());
    };
    auto scaleY = [&](int y) {
      return a.top + static_cast<int>(static_cast<long long>(y - l.top) * a.Height() / l.Height());
    };
    return Rect{scaleX(logical->left), scaleY(logical->top), scaleX(logical->right),
                scaleY(logical->bottom)};
  }
  // A centre that lies on no output returns the logical rectangle unchanged.
  return logical;
}

}  // namespace velnor
