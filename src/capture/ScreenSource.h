#pragma once
// What the capture job needs of the display: the primary monitor, one grab in
// the display's own format, the cursor image and the foreground window. The
// X11 implementation lives in platform/; tests use fakes.

#include <cstdint>
#include <optional>
#include <vector>

#include "image/Bitmap.h"

namespace velnor {

// A rectangle in root-window (screen) coordinates; right and bottom exclusive.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The cursor as the display shows it: where the mouse is, where the hotspot
// sits inside the image, and the image as premultiplied ARGB (0xAARRGGBB,
// top row first).
struct CursorImage {
  int x = 0;
  int y = 0;
  int xHotspot = 0;
  int yHotspot = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};

// An opaque handle of a top-level window; 0 is none.
using WindowId = std::uint32_t;

class ScreenSource {
 public:
  virtual ~ScreenSource() = default;

  // The primary monitor in root coordinates (the whole root window when the
  // display names no primary monitor).
  virtual Rect PrimaryMonitor() = 0;

  // One grab of `area` of the root window into a bitmap in the display's
  // own format. Parts of `area` outside the root window are white.
  // Throws a VelnorError when the display refuses.
  virtual Bitmap Grab(const Rect& area) = 0;

  // One grab of `area` with the cursor drawn in by the display itself, for
  // displays that compose the cursor into the picture (a Wayland
  // compositor); nullopt where the capture job paints QueryCursor's image
  // over a plain grab instead (the default).
  virtual std::optional<Bitmap> GrabWithCursor(const Rect& area) {
    (void)area;
    return std::nullopt;
  }

  // The cursor image; nullopt when no cursor can be determined.
  virtual std::optional<CursorImage> QueryCursor() = 0;

  // The window that has the focus (0 when none).
  virtual WindowId ForegroundWindow() = 0;

  // Gets ready to grab `area` fast, once, ahead of the first shot (the
  // resident program does it when it goes into the tray). Optional: the
  // default does nothing, and a failure is the next grab's to report.
  virtual void Prepare(const Rect& area) { (void)area; }

  // The outer rectangle of `window`'s top-level frame (decorations included)
  // in root coordinates; nullopt when it cannot be read.
  virtual std::optional<Rect> WindowRect(WindowId window) = 0;
};

}  // namespace velnor
