#pragma once
// The capture job's host in the one-shot tool: no tray to swap icons in and
// no events to run, the cursor option fixed by the command line.

#include "capture/CaptureJob.h"

namespace velnor {

class NoTrayHost final : public CaptureHost {
 public:
  explicit NoTrayHost(bool cursor) : cursor_(cursor) {}
  void SetTrayIcon(TrayIconKind) override {}
  bool CursorOptionOn() override { return cursor_; }

 private:
  bool cursor_;
};

}  // namespace velnor
