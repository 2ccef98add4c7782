#include "writers/WriteShot.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <mutex>
#include <string_view>

#include "common/StageTrace.h"
#include "common/StaleTemporaries.h"
#include "writers/bmp/WriteBmpFile.h"
#include "writers/jpeg/TJPEGImage.h"
#include "writers/png/TPNGObject.h"

namespace velnor {

namespace {

// The first bytes of a file that one of our writers began: a format's
// signature, or as much of one as was written before the end came.
bool StartsLikeAShot(std::string_view head) {
  for (const SaveFormatRow& row : kSaveFormats) {
    const std::size_t common = std::min(head.size(), row.signature.size());
    if (head.substr(0, common) == row.signature.substr(0, common)) return true;
  }
  return false;
}

// A new pass over a folder already cleaned in this run waits this long, for
// shots killed meanwhile in other processes.
constexpr std::time_t kRepeatPassAfter = 600;

// Removes the temporary files that shots killed while writing (kill -9, a
// power cut) left in the folder of `written`. A kill ends the whole process,
// so leftovers come from other runs, and the first shot of a run into a
// folder finds them; a folder of thousands of pictures costs a few
// milliseconds a pass, so later shots pass again only after a while, or as
// soon as a leftover that was too young to go has come of age.
void RemoveShotLeftovers(const std::string& written) {
  static std::mutex guard;
  static std::map<std::string, std::time_t> nextPass;
  const std::size_t slash = written.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string(".") : written.substr(0, slash + 1);
  const std::time_t now = std::time(nullptr);
  {
    const std::lock_guard<std::mutex> hold(guard);
    const auto planned = nextPass.find(folder);
    if (planned != nextPass.end() && now < planned->second) return;
    nextPass[folder] = now + kRepeatPassAfter;
  }
  const std::time_t ofAge =
      RemoveStaleTemporaries(folder, OutputFile::IsTemporaryName, StartsLikeAShot);
  if (ofAge != 0) {
    const std::lock_guard<std::mutex> hold(guard);
    std::time_t& next = nextPass[folder];
    next = std::min(next, ofAge);
  }
}

std::string SaveBmp(Bitmap& bitmap, const ShotNamer& name) {
  const ShotName target = name(std::string(SaveFormatRowOf(SaveFormat::Bmp).extension));
  OutputFile file(target.path, target.existing, target.shortenable, target.nextName);
  WriteBmpInPlace(bitmap, file);
  return file.Commit();
}

std::string SaveJpeg(const Bitmap& bitmap, std::int32_t jpegQuality, const ShotNamer& name) {
  TJPEGImage jpeg;
  jpeg.AssignBitmap(bitmap);
  jpeg.Quality = static_cast<std::uint8_t>(static_cast<std::uint32_t>(jpegQuality) & 0xFFu);
  jpeg.ProgressiveEncoding = true;
  // The name is made only now, after the encoder object has the bitmap.
  const ShotName target = name(std::string(SaveFormatRowOf(SaveFormat::Jpeg).extension));
  OutputFile file(target.path, target.existing, target.shortenable, target.nextName);
  jpeg.WriteToStream(file);
  return file.Commit();
}

std::string SavePng(const Bitmap& bitmap, const ShotNamer& name) {
  TPNGObject png;
  png.AssignBitmap(bitmap);
  StageTrace::Mark("pixel store");
  png.SetIdatLimit(100);
  // The name is made only now, after the PNG object has the bitmap.
  const ShotName target = name(std::string(SaveFormatRowOf(SaveFormat::Png).extension));
  OutputFile file(target.path, target.existing, target.shortenable, target.nextName);
  png.WriteToStream(file);
  return file.Commit();
}

}  // namespace

std::string WriteShot(SaveFormat format, Bitmap& bitmap, std::int32_t jpegQuality,
                      const ShotNamer& name) {
  std::string written;
  switch (format) {
    case SaveFormat::Bmp:
      written = SaveBmp(bitmap, name);
      break;
    case SaveFormat::Jpeg:
      written = SaveJpeg(bitmap, jpegQuality, name);
      break;
    case SaveFormat::Png:
      written = SavePng(bitmap, name);
      break;
    case SaveFormat::None:
      break;
  }
  // After the file has its name: the clean-up never delays the shot's file.
  if (!written.empty()) RemoveShotLeftovers(written);
  return written;
}

}  // namespace velnor
