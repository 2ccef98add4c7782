#pragma once
// The capture job: one screenshot from the grab to the written file. The
// main window owns one and calls it from the hotkeys, the timer and the tray
// menu; the one-shot tool runs it without a window.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "capture/CaptureSnapshot.h"
#include "capture/LocalClock.h"
#include "capture/ScreenSource.h"
#include "capture/ShotFailure.h"
#include "capture/ShotPath.h"

namespace velnor {

enum class TrayIconKind { Program, Capture };

// The main window's side of a capture.
class CaptureHost {
 public:
  virtual ~CaptureHost() = default;
  // Shows `icon` in the tray, then runs every pending event before returning.
  virtual void SetTrayIcon(TrayIconKind icon) = 0;
  // The live "paint the cursor" option, read at the moment of the capture.
  virtual bool CursorOptionOn() = 0;
  // A counter name whose count is kept (CaptureSnapshot::KeepCount) took
  // its number, and CaptureJob::ShotCount already holds the next one: the
  // place to store it, before the file gets its name, so that a run that
  // ends between the two never leaves the stored count behind the files.
  // Called at most a few times per shot; must not throw.
  virtual void ShotCountTaken() {}
};

class CaptureJob {
 public:
  CaptureJob(ScreenSource& screen, CaptureHost& host) : screen_(screen), host_(host) {}

  CaptureSnapshot Snapshot;
  // The number of the next counter name; after 2147483647 comes 1.
  std::int32_t ShotCount = 1;
  bool Capturing = false;

  // The clock that date-time names read; tests fix it.
  LocalClock Clock = ReadLocalTime;
  // When set, the shot goes to exactly this file instead of a generated name.
  std::optional<std::string> FixedOutputPath;

  // What the last capture did, for callers that report it (the one-shot
  // tool); the resident program shows nothing. LastPath: the file written
  // (a date-time name perhaps with a number, see ShotPath) or attempted
  // (empty when none was); LastError: the failure's message (empty
  // after a capture that completed).
  std::string LastPath;
  std::string LastError;
  // The failure itself.
  std::exception_ptr LastFailure;
  // LastFailure sorted into the kinds the user is told apart, with the file
  // and the reason; Other also when there was none. ShotFailureText words it.
  ShotFailure LastShotFailure() const;

  // Both swallow every failure; see CaptureJob.cpp.
  void CaptureFullScreen();
  void CaptureActiveWindow();

  // Readies the display for the first shot (no file, no counter, no icon);
  // silent like a capture.
  void Prepare();

 private:
  void Capture(bool activeWindow);
  void PaintCursor(Bitmap& image, const Rect& monitor);
  Rect WindowArea(WindowId window, const Rect& monitor);
  // The shot is done with `image` afterwards; a writer may reuse its pixels.
  // Returns the path written, empty when nothing was.
  std::string Save(Bitmap& image, ShotPath& path);

  ScreenSource& screen_;
  CaptureHost& host_;
};

}  // namespace velnor
