#pragma once
// The screen when the program runs on a display it has no platform for (for example
// Qt's offscreen platform): every grab fails, so a capture ends silently with
// no file, as any failed capture does.

#include "capture/ScreenSource.h"

namespace velnor {

class NullScreenSource final : public ScreenSource {
 public:
  Rect PrimaryMonitor() override;
  Bitmap Grab(const Rect& area) override;
  std::optional<CursorImage> QueryCursor() override;
  WindowId ForegroundWindow() override;
  std::optional<Rect> WindowRect(WindowId window) override;
};

}  // namespace velnor
