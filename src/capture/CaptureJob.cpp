#include "capture/CaptureJob.h"

#include <cstddef>
#include <exception>
#include <new>
#include <optional>

#include "capture/MakeFileName.h"
#include "common/Errors.h"
#include "common/PortalFailure.h"
#include "common/StageTrace.h"
#include "writers/WriteShot.h"

namespace velnor {

// A capture reports nothing to the user: whatever fails inside is dropped,
// and the rest of the shot is skipped. The counter moves only when the shot
// completed, but the icon always goes back and the busy flag is always
// cleared, so the next Print Screen works as soon as the cause is gone (a
// folder created again, a disk with room).
void CaptureJob::CaptureFullScreen() { Capture(false); }

void CaptureJob::CaptureActiveWindow() { Capture(true); }

void CaptureJob::Capture(bool activeWindow) {
  LastPath.clear();
  LastError.clear();
  LastFailure = nullptr;
  Capturing = true;
  try {
    host_.SetTrayIcon(TrayIconKind::Capture);
    StageTrace::Mark("capture icon");
    // The foreground window is fixed after the icon swap has let pending
    // events run, and before the screen is grabbed.
    WindowId foreground = activeWindow ? screen_.ForegroundWindow() : WindowId{0};
    Rect monitor = screen_.PrimaryMonitor();
    StageTrace::Mark("monitor");
    // A display that draws the cursor into its own copy does it there;
    // otherwise the cursor image is painted over the plain grab.
    const bool cursor = host_.CursorOptionOn();
    std::optional<Bitmap> composed;
    if (cursor) composed = screen_.GrabWithCursor(monitor);
    const bool cursorDrawn = composed.has_value();
    Bitmap screenImage = cursorDrawn ? std::move(*composed) : screen_.Grab(monitor);
    composed.reset();
    StageTrace::Mark("grab");
    if (cursor && !cursorDrawn) PaintCursor(screenImage, monitor);

    // A kept count moves on before the file gets its name (and past the
    // names already taken); a shot that fails after all gives it back.
    const std::int32_t countBefore = ShotCount;
    ShotPath path(Snapshot, ShotCount, Clock, FixedOutputPath, [this](std::int32_t number) {
      ShotCount = NextShotCount(number);
      host_.ShotCountTaken();
    });
    try {
      if (activeWindow) {
        // The rectangle is read after the grab: the cut-out shows the window
        // where it is now. Parts outside the screen stay white.
        Rect area = WindowArea(foreground, monitor);
        Bitmap windowImage(area.Width(), area.Height(), screenImage.Format(),
                           screenImage.ColourTable());
        windowImage.CopyFrom(screenImage, area.left - monitor.left, area.top - monitor.top);
        LastPath = Save(windowImage, path);
      } else {
        LastPath = Save(screenImage, path);
      }
    } catch (const EFCreateError& error) {
      // The file that could not be made: perhaps a numbered name, not the
      // first one, which may well exist.
      LastPath = error.Path;
      ShotCount = countBefore;
      throw;
    } catch (...) {
      LastPath = path.Last();
      ShotCount = countBefore;
      throw;
    }
    StageTrace::Mark("file closed");
    if (!path.NumberWasTaken()) ShotCount = NextShotCount(ShotCount);
  } catch (const std::exception& error) {
    LastError = error.what();
    LastFailure = std::current_exception();
  } catch (...) {
    LastError = "unknown error";
    LastFailure = std::current_exception();
  }
  try {
    host_.SetTrayIcon(TrayIconKind::Program);
  } catch (...) {
    // The icon could not be put back; the shot itself is done or already failed.
  }
  Capturing = false;
  StageTrace::Mark("capture done");
}

void CaptureJob::Prepare() {
  try {
    screen_.Prepare(screen_.PrimaryMonitor());
  } catch (...) {
    // The first shot grabs the ordinary way and reports as it always does.
  }
}

// The cursor image as the display shows it, with its hotspot on the mouse
// position, relative to the primary monitor and clipped to the image.
void CaptureJob::PaintCursor(Bitmap& image, const Rect& monitor) {
  std::optional<CursorImage> cursor = screen_.QueryCursor();
  if (!cursor || cursor->width <= 0 || cursor->height <= 0) return;
  // A cursor record whose pixels do not cover its size is not drawn rather
  // than read past its end.
  std::size_t needed =
      static_cast<std::size_t>(cursor->width) * static_cast<std::size_t>(cursor->height);
  if (cursor->argb.size() < needed) return;
  image.DrawPremultipliedArgb(cursor->argb.data(), cursor->width, cursor->height,
                              cursor->x - cursor->xHotspot - monitor.left,
                              cursor->y - cursor->yHotspot - monitor.top);
}

// The foreground window's outer rectangle; the whole primary monitor when
// there is no such window or its rectangle cannot be read (or is empty).
Rect CaptureJob::WindowArea(WindowId window, const Rect& monitor) {
  if (window == 0) return monitor;
  std::optional<Rect> area = screen_.WindowRect(window);
  if (!area || area->Width() <= 0 || area->Height() <= 0) return monitor;
  return *area;
}

std::string CaptureJob::Save(Bitmap& image, ShotPath& path) {
  // No format chosen: nothing is written, the shot still counts.
  if (Snapshot.SaveFormat == SaveFormat::None) return {};
  return WriteShot(Snapshot.SaveFormat, image, Snapshot.JpegQuality,
                   [&path](const std::string& extension) { return path.Name(extension); });
}

ShotFailure CaptureJob::LastShotFailure() const {
  ShotFailure failure;
  try {
    if (LastFailure) std::rethrow_exception(LastFailure);
  } catch (const EFCreateError& error) {
    failure.kind = ShotFailure::Kind::CannotCreate;
    failure.systemError = error.SystemError;
  } catch (const EWriteError& error) {
    failure.kind = ShotFailure::Kind::CannotWrite;
    failure.systemError = error.SystemError;
  } catch (const EUntrustedPicture& error) {
    failure.kind = ShotFailure::Kind::UntrustedPicture;
    failure.path = error.Path;
    return failure;
  } catch (const EUnusableNameText& error) {
    failure.kind = ShotFailure::Kind::UnusableName;
    failure.reason = error.NameText;
  } catch (const EPortalFailure& error) {
    failure.kind = ShotFailure::Kind::Portal;
    failure.portal = error.Problem;
    failure.portalDetail = error.Detail;
    return failure;
  } catch (const EOutOfResources&) {
    failure.kind = ShotFailure::Kind::OutOfMemory;
  } catch (const EMemoryStreamError&) {
    failure.kind = ShotFailure::Kind::OutOfMemory;
  } catch (const std::bad_alloc&) {
    failure.kind = ShotFailure::Kind::OutOfMemory;
  } catch (...) {
    // Words of its own only.
    failure.reason = LastError;
  }
  failure.path = LastPath;
  return failure;
}

}  // namespace velnor
