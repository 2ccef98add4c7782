#pragma once
// The shot settings that the start button fixes and every capture reads.

#include <cstdint>
#include <string>

namespace velnor {

// What the start button fixes from the settings window and every capture reads.
struct CaptureSnapshot {
  std::int32_t SaveFormat = 0;     // 0 BMP, 1 JPEG, 2 PNG, -1 none selected
  std::int32_t JpegQuality = 100;  // only the low 8 bits reach the JPEG writer
  std::int32_t NameMode = 1;       // 0, 1, 2, or -1
  std::string SavePath;            // the output folder, always ending in "/"
  std::string NameText = "ScreenShot";
};

}  // namespace velnor
