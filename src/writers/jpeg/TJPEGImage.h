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

  // Creates the file at `path` (or cuts an existing one to 0 bytes) before
  // encoding, then writes the encoded file into it. The file is closed on
  // every way out and never removed; after a failure it holds what was
  // written, nothing when the encoding failed.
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
