#pragma once
// A screen without a display for the capture job's tests: a root window
// held as a Bitmap, a primary monitor inside it, a cursor and a foreground
// window, each call written to a shared log so that tests can check order.

#include <optional>
#include <string>
#include <vector>

#include "capture/ScreenSource.h"
#include "common/Errors.h"
#include "image/Bitmap.h"

namespace velnor::test {

class FakeScreenSource final : public ScreenSource {
 public:
  explicit FakeScreenSource(std::vector<std::string>& log) : log_(log) {}

  Bitmap root;
  Rect monitor;
  std::optional<CursorImage> cursor;
  WindowId foreground = 0;
  std::optional<Rect> windowRect;
  bool refuseGrab = false;

  Rect PrimaryMonitor() override {
    log_.push_back("monitor");
    return monitor;
  }

  Bitmap Grab(const Rect& area) override {
    log_.push_back("grab");
    if (refuseGrab) throw VelnorError("grab refused");
    Bitmap image(area.Width(), area.Height(), root.Format(), root.ColourTable());
    image.CopyFrom(root, area.left, area.top);
    return image;
  }

  std::optional<CursorImage> QueryCursor() override {
    log_.push_back("cursor");
    return cursor;
  }

  WindowId ForegroundWindow() override {
    log_.push_back("foreground");
    return foreground;
  }

  void Prepare(const Rect& area) override {
    log_.push_back("prepare " + std::to_string(area.Width()) + "x" + std::to_string(area.Height()));
    if (refuseGrab) throw VelnorError("grab refused");
  }

  std::optional<Rect> WindowRect(WindowId window) override {
    log_.push_back("window rect " + std::to_string(window));
    return windowRect;
  }

 private:
  std::vector<std::string>& log_;
};

}  // namespace velnor::test
