#include "capture/SaveAsPng.h"

#include "common/StageTrace.h"
#include "writers/png/TPNGObject.h"

namespace velnor {

void SaveAsPng(const Bitmap& bitmap, ShotPath& path) {
  TPNGObject png;
  png.AssignBitmap(bitmap);
  StageTrace::Mark("pixel store");
  png.SetIdatLimit(100);
  // The name is made only now, after the PNG object has the bitmap.
  png.WriteToFile(path.Make(".png"));
}

}  // namespace velnor
