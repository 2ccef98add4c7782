#include "capture/SaveAsJpeg.h"

#include "writers/jpeg/TJPEGImage.h"

namespace velnor {

void SaveAsJpeg(const Bitmap& bitmap, std::int32_t jpegQuality, ShotPath& path) {
  TJPEGImage jpeg;
  jpeg.AssignBitmap(bitmap);
  jpeg.Quality = static_cast<std::uint8_t>(static_cast<std::uint32_t>(jpegQuality) & 0xFFu);
  jpeg.ProgressiveEncoding = true;
  // The name is made only now, after the encoder object has the bitmap.
  jpeg.WriteToFile(path.Make(".jpg"));
}

}  // namespace velnor
