#pragma once
// The screen as Windows shows it: the primary monitor, one block transfer of
// the screen into a bitmap at the display's own depth read back as
// device-independent rows (with the system palette on palette displays),
// the cursor drawn with its masks at its hotspot, and the foreground window
// with its visible frame.

#include <optional>

#include "capture/ScreenSource.h"

namespace velnor {

class Win32ScreenSource final : public ScreenSource {
 public:
  Rect PrimaryMonitor() override;
  Bitmap Grab(const Rect& area) override;
  // The grab with the cursor drawn in by the system itself, so that its
  // masks apply as on screen (inverting pixels invert what lies below).
  // Always a bitmap: without a cursor on screen it is the plain grab.
  std::optional<Bitmap> GrabWithCursor(const Rect& area) override;
  std::optional<CursorImage> QueryCursor() override;
  WindowId ForegroundWindow() override;
  std::optional<Rect> WindowRect(WindowId window) override;

  // Bits per pixel of the display's bitmaps: 32, 24, 16, 8, 4 or 1. Throws
  // a VelnorError for a display of any other depth.
  static int DisplayDepth();

 private:
  Bitmap GrabScreen(const Rect& area, bool cursor);
};

}  // namespace velnor
