#pragma once
// A bitmap to be saved as JPEG: the settings, the source and, once encoded,
// the bytes of the file.

#include <cstdint>
#include <optional>
#include <string>

#include "common/ByteStream.h"
#include "image/Bitmap.h"
#include "writers/jpeg/TJPEGData.h"

namespace velnor {

class TJPEGImage {
 public:
  TJPEGImage();

  // Takes `bitmap` as the source, sharing its pixels (nothing is copied, and
  // they are never changed), and drops any earlier encoding.
  void AssignBitmap(const Bitmap& bitmap);

  std::uint8_t Quality = 90;
  bool ProgressiveEncoding = false;

  // Creates the output file (common/OutputFile.h) before encoding, writes
  // the encoded file into it and gives it the name `path`, replacing a
  // regular file there. After a failure nothing is left and a file at
  // `path` is as it was.
  void WriteToFile(const std::string& path);

  // Encodes once per assignment, then hands the whole file to `stream` in one
  // write. Later changes to Quality or ProgressiveEncoding do not re-encode.
  void WriteToStream(ByteStream& stream);

  const TJPEGData& Data() const { return data_; }

 private:
  std::optional<Bitmap> source_;
  TJPEGData data_;
};

}  // namespace velnor
