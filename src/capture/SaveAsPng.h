#pragma once
// Saving a shot as a PNG file.

#include "capture/ShotPath.h"
#include "image/Bitmap.h"

namespace velnor {

// Writes `bitmap` into path.Make(".png"). Every failure goes on to the caller.
void SaveAsPng(const Bitmap& bitmap, ShotPath& path);

}  // namespace velnor
