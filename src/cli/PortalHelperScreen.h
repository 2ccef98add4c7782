#pragma once
// The one-shot tool's screen in a Wayland session that has only the desktop
// portal: the picture comes from velnortool-portal-grab, a helper that
// carries the toolkit so that the tool does not. The picture is taken when
// the screen is opened (a one-shot tool opens it for the shot) and is the
// whole of what every later grab returns.

#include <memory>
#include <optional>
#include <string>

#include "capture/ScreenSource.h"
#include "common/PortalFailure.h"

namespace velnor {

class PortalHelperScreen final : public ScreenSource {
 public:
  // The portal's picture through the helper at `helper`; null when the
  // helper finds no portal with a Screenshot interface (or is not
  // installed), `whyNot` (when given) then saying what is missing. Throws
  // EPortalFailure when no picture came (the helper failed too: then the
  // picture is "unreadable"), EUntrustedPicture when the portal's picture
  // file was not the user's own.
  static std::unique_ptr<PortalHelperScreen> Open(const std::string& helper,
                                                  PortalProblem* whyNot = nullptr);

  // The helper beside the tool (a build tree) or in the installation's
  // folder for private helpers.
  static std::string HelperPath();

  // The picture's own rectangle: the portal decides what it holds.
  Rect PrimaryMonitor() override;
  Bitmap Grab(const Rect& area) override;
  std::optional<CursorImage> QueryCursor() override { return std::nullopt; }
  WindowId ForegroundWindow() override { return 0; }
  std::optional<Rect> WindowRect(WindowId) override { return std::nullopt; }

 private:
  explicit PortalHelperScreen(Bitmap picture) : picture_(std::move(picture)) {}
  Bitmap picture_;
};

}  // namespace velnor
