#pragma once
// The one screen of the tests that run without a display: a root window held
// as a Bitmap, a primary monitor inside it, a cursor and a foreground window.
// Each call is written to a log (the test's own, when it passes one, so that
// the order against other recorders shows), and each grab is recorded as a
// "full" or "active" shot. Without a root image every grab fails, as on a
// display that refuses: the capture then ends without a file.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "capture/ScreenSource.h"
#include "common/Errors.h"
#include "image/Bitmap.h"

namespace velnor::test {

class FakeScreenSource final : public ScreenSource {
 public:
  FakeScreenSource() : log_(ownLog_) {}
  explicit FakeScreenSource(std::vector<std::string>& log) : log_(log) {}

  Bitmap root;  // empty: every grab fails
  Rect monitor{0, 0, 64, 48};
  std::optional<CursorImage> cursor;
  WindowId foreground = 0;
  std::optional<Rect> windowRect;
  bool refuseGrab = false;       // grabs and the preparation fail
  std::function<void()> onGrab;  // runs at each grab, before it fails or copies
  // One entry per grab: "active" when the foreground window was asked for
  // since the grab before, else "full".
  std::vector<std::string> shots;

  Rect PrimaryMonitor() override {
    log_.push_back("monitor");
    return monitor;
  }

  Bitmap Grab(const Rect& area) override {
    log_.push_back("grab");
    shots.push_back(askedForeground_ ? "active" : "full");
    askedForeground_ = false;
    if (onGrab) onGrab();
    if (refuseGrab) throw VelnorError("grab refused");
    if (root.Width() == 0) throw VelnorError("no screen in this test");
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
    askedForeground_ = true;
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
  std::vector<std::string> ownLog_;
  std::vector<std::string>& log_;
  bool askedForeground_ = false;
};

}  // namespace velnor::test
