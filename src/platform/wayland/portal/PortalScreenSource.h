#pragma once
// The screen as the desktop portal hands it over (GNOME, KDE and any desktop
// whose portal has a Screenshot backend): one non-interactive Screenshot
// request per grab over the session bus, its answer awaited with a time
// limit, the picture file read and then removed. The portal decides what
// the picture holds (all outputs on most desktops); the grab returns it as
// it comes. Needs a Qt application object.

#include <memory>
#include <optional>

#include "capture/ScreenSource.h"
#include "common/PortalFailure.h"

namespace velnor {

class PortalScreenSource final : public ScreenSource {
 public:
  // Null when the session bus has no portal with a Screenshot interface;
  // `whyNot`, when given, then says which of the two is missing.
  static std::unique_ptr<PortalScreenSource> Open(PortalProblem* whyNot = nullptr);

  // The time a request may take before the grab gives up. GNOME may ask the
  // user once, so this is generous; a silent portal still never holds the
  // program for longer.
  static constexpr int kAnswerTimeoutMs = 20000;

  // The primary screen as Qt knows it, in pixels.
  Rect PrimaryMonitor() override;
  // The portal's picture, whatever `area` says. Throws EPortalFailure when
  // the portal gives none.
  Bitmap Grab(const Rect& area) override;
  std::optional<CursorImage> QueryCursor() override { return std::nullopt; }
  WindowId ForegroundWindow() override { return 0; }
  std::optional<Rect> WindowRect(WindowId) override { return std::nullopt; }

 private:
  PortalScreenSource() = default;
  unsigned requests_ = 0;
};

}  // namespace velnor
