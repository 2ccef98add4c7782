#pragma once
// The capture job: one screenshot from the grab to the written file. The
// main window owns one and calls it from the hotkeys, the timer and the tray
// menu; the one-shot tool runs it without a window.

#include <cstdint>
#include <string>

#include "capture/ScreenSource.h"

namespace velnor {

// What the start button fixes from the settings window and every capture reads.
struct CaptureSnapshot {
  std::int32_t SaveFormat = 0;     // 0 BMP, 1 JPEG, 2 PNG, -1 none selected
  std::int32_t JpegQuality = 100;  // only the low 8 bits reach the JPEG writer
  std::int32_t NameMode = 1;       // 0, 1, 2, or -1
  std::string SavePath;            // the output folder, always ending in "/"
  std::string NameText = "ScreenShot";
};

enum class TrayIconKind { Program, Capture };

// The main window's side of a capture.
class CaptureHost {
 public:
  virtual ~CaptureHost() = default;
  // Shows `icon` in the tray, then runs every pending event before returning.
  virtual void SetTrayIcon(TrayIconKind icon) = 0;
  // The live "paint the cursor" option, read at the moment of the capture.
  virtual bool CursorOptionOn() = 0;
};

class CaptureJob {
 public:
  CaptureJob(ScreenSource& screen, CaptureHost& host) : screen_(screen), host_(host) {}

  CaptureSnapshot Snapshot;
  std::int32_t ShotCount = 1;
  bool Capturing = false;

  // Both swallow every failure; see CaptureJob.cpp.
  void CaptureFullScreen();
  void CaptureActiveWindow();

 private:
  ScreenSource& screen_;
  CaptureHost& host_;
};

}  // namespace velnor
