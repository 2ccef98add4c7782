#include "writers/WriteShot.h"

#include "common/StageTrace.h"
#include "writers/bmp/WriteBmpFile.h"
#include "writers/jpeg/TJPEGImage.h"
#include "writers/png/TPNGObject.h"

namespace velnor {

namespace {

std::string SaveBmp(Bitmap& bitmap, const ShotNamer& name) {
  const ShotName target = name(".bmp");
  OutputFile file(target.path, target.existing);
  WriteBmpInPlace(bitmap, file);
  return file.Commit();
}

std::string SaveJpeg(const Bitmap& bitmap, std::int32_t jpegQuality, const ShotNamer& name) {
  TJPEGImage jpeg;
  jpeg.AssignBitmap(bitmap);
  jpeg.Quality = static_cast<std::uint8_t>(static_cast<std::uint32_t>(jpegQuality) & 0xFFu);
  jpeg.ProgressiveEncoding = true;
  // The name is made only now, after the encoder object has the bitmap.
  const ShotName target = name(".jpg");
  OutputFile file(target.path, target.existing);
  jpeg.WriteToStream(file);
  return file.Commit();
}

std::string SavePng(const Bitmap& bitmap, const ShotNamer& name) {
  TPNGObject png;
  png.AssignBitmap(bitmap);
  StageTrace::Mark("pixel store");
  png.SetIdatLimit(100);
  // The name is made only now, after the PNG object has the bitmap.
  const ShotName target = name(".png");
  OutputFile file(target.path, target.existing);
  png.WriteToStream(file);
  return file.Commit();
}

}  // namespace

std::string WriteShot(ShotFormat format, Bitmap& bitmap, std::int32_t jpegQuality,
                      const ShotNamer& name) {
  switch (format) {
    case ShotFormat::Bmp:
      return SaveBmp(bitmap, name);
    case ShotFormat::Jpeg:
      return SaveJpeg(bitmap, jpegQuality, name);
    case ShotFormat::Png:
      return SavePng(bitmap, name);
  }
  return {};
}

}  // namespace velnor
