#pragma once
// The shot settings that the start button fixes and every capture reads.

#include <cstdint>
#include <string>

#include "common/SaveFormat.h"

namespace velnor {

// What the start button fixes from the settings window and every capture reads.
struct CaptureSnapshot {
  // Qualified: the member has the type's name.
  velnor::SaveFormat SaveFormat = velnor::SaveFormat::Bmp;  // None: nothing is written
  std::int32_t JpegQuality = 100;  // only the low 8 bits reach the JPEG writer
  std::int32_t NameMode = 1;       // 0, 1, 2, or -1
  std::string SavePath;            // the output folder, always ending in "/"
  std::string NameText = "ScreenShot";
  // The counter is kept across runs ("keep the count"): a counter name then
  // never replaces a file, the count moves on past the names taken. Off, a
  // counter that starts again at 1 writes over the earlier series.
  bool KeepCount = false;
};

}  // namespace velnor
