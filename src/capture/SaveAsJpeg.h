#pragma once
// Saving a shot as a progressive JPEG file.

#include <cstdint>

#include "capture/ShotPath.h"
#include "image/Bitmap.h"

namespace velnor {

// Encodes `bitmap` at the low 8 bits of `jpegQuality`, progressive, into
// path.Make(".jpg"). Every failure goes on to the caller.
void SaveAsJpeg(const Bitmap& bitmap, std::int32_t jpegQuality, ShotPath& path);

}  // namespace velnor
