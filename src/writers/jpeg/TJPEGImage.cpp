/*
 * Keeps a shared copy of the source bitmap and caches its encoding. AssignBitmap drops the cache.
 * WriteToStream encodes on first use, then copies the cached bytes out.
 */
#include "writers/jpeg/TJPEGImage.h"

#include <memory>

#include "common/OutputFile.h"

#include "writers/jpeg/EncodeJpegData.h"

namespace velnor {

TJPEGImage::TJPEGImage() = default;

void TJPEGImage::AssignBitmap(const Bitmap& bitmap) {
  data_ = TJPEGData();
  // A Bitmap copy shares the pixels and keeps them alive.
  source_ = bitmap;
}

void TJPEGImage::WriteToFile(const std::string& path) {
  OutputFile file(path);
  WriteToStream(file);
  file.Commit();
}

void TJPEGImage::WriteToStream(ByteStream& stream) {
  if (!data_.HasStream()) {
    auto encoded = std::make_unique<MemoryStream>();
    EncodeJpegData(source_ ? &*source_ : nullptr, Quality, ProgressiveEncoding, *encoded);
    // Reached only when EncodeJpegData returns, so a throw caches nothing and the next call
    // encodes again.
    data_.SetStream(std::move(encoded));
  }
  const MemoryStream& encoded = *data_.Stream();
  stream.Write(encoded.Bytes().data(), encoded.Size());
}

}  // namespace velnor
