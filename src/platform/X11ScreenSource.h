#pragma once
// The screen as the X server shows it: the primary monitor (RandR), one grab
// of the root window in the display's own pixel format (MIT-SHM where the
// server shares memory with us, a plain get-image otherwise), the cursor
// image (XFixes) and the active window with its frame rectangle.

#include <memory>
#include <optional>

#include <xcb/xcb.h>

#include "capture/ScreenSource.h"
#include "platform/ServerPixelLayout.h"

namespace velnor {

class XcbConnection;
class ShmSegment;

class X11ScreenSource final : public ScreenSource {
 public:
  // Our own connection to `display` ($DISPLAY when null). Throws VelnorError
  // when it cannot connect. `sharedMemory` false: every grab is a plain
  // get-image, which suits a process that grabs once (a new shared segment
  // costs the server more than sending the pixels through the socket).
  static std::unique_ptr<X11ScreenSource> Open(const char* display = nullptr,
                                               bool sharedMemory = true);

  // Uses the tool kit's connection, which is not closed here. Bitmaps from
  // Grab must not outlive it.
  explicit X11ScreenSource(xcb_connection_t* borrowed);

  ~X11ScreenSource() override;
  X11ScreenSource(const X11ScreenSource&) = delete;
  X11ScreenSource& operator=(const X11ScreenSource&) = delete;

  Rect PrimaryMonitor() override;
  Bitmap Grab(const Rect& area) override;
  std::optional<CursorImage> QueryCursor() override;
  WindowId ForegroundWindow() override;
  std::optional<Rect> WindowRect(WindowId window) override;
  // Makes the shared segment for `area` and lets the server and this
  // process take its pages in now, so the first shot grabs as fast as the
  // later ones.
  void Prepare(const Rect& area) override;

  // How the root window's pixels are laid out.
  const ServerPixelLayout& Layout() const { return layout_; }

  // False when grabs go through the plain get-image: no MIT-SHM on the
  // server, the server could not attach our memory, VELNOR_NO_SHM=1, or
  // the source was opened without it.
  bool UsesSharedMemory() const { return useShm_; }

 private:
  X11ScreenSource(std::shared_ptr<XcbConnection> connection, bool sharedMemory);

  Bitmap GrabInside(int x, int y, int width, int height);
  std::optional<Bitmap> GrabShared(int x, int y, int width, int height, std::size_t stride);
  Bitmap GrabPlain(int x, int y, int width, int height, std::size_t stride);
  Bitmap Finish(int width, int height, std::uint8_t* pixels, std::size_t stride,
                std::shared_ptr<void> keeper);
  std::vector<RgbQuad> ColourTable();
  xcb_atom_t ActiveWindowAtom();

  std::shared_ptr<XcbConnection> connection_;
  ServerPixelLayout layout_;
  bool useShm_ = false;
  bool xfixes_ = false;
  bool randr_ = false;
  std::shared_ptr<ShmSegment> segment_;  // kept for the next grab of the same size
  std::optional<xcb_atom_t> activeWindowAtom_;
};

}  // namespace velnor
