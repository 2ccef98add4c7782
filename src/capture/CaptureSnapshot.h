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
};

}  // namespace velnor
