#include "writers/jpeg/EncodeJpegData.h"

#include <csetjmp>
#include <optional>

#include "writers/jpeg/EJPEG.h"
#include "writers/jpeg/JpegCompressor.h"
#include "writers/jpeg/JpegRowSource.h"
#include "writers/jpeg/JpegStreamDestination.h"

namespace velnor {
namespace {

// Every library call of one encoding. A library error longjmps back to the
// setjmp here and the function returns false; for that to be sound this
// frame holds no object with a destructor and changes no local after setjmp.
// Our own exceptions (from the rows) leave it the ordinary way: they are
// thrown here, never inside the library.
bool RunCompressor(JpegCompressor& compressor, JpegStreamDestination& destination,
                   const Bitmap* source, JpegRowSource* rows, std::uint8_t quality,
                   bool progressive) {
  if (setjmp(compressor.Jump()) != 0) return false;

  compressor.Create();
  jpeg_compress_struct* info = compressor.Info();
  destination.Attach(info);
  if (source == nullptr || rows == nullptr) return true;

  info->image_width = static_cast<JDIMENSION>(source->Width());
  info->image_height = static_cast<JDIMENSION>(source->Height());
  info->input_components = rows->Components();
  info->in_color_space = rows->ColorSpace();
  rows->Prepare();

  jpeg_set_defaults(info);
  info->dct_method = JDCT_FLOAT;
  // Values outside 1..100 are the library's to clamp, so 0 encodes as 1.
  jpeg_set_quality(info, quality, TRUE);
  if (progressive) jpeg_simple_progression(info);
  jpeg_start_compress(info, TRUE);

  while (info->next_scanline < info->image_height) {
    JSAMPROW row = rows->Row(static_cast<int>(info->next_scanline));
    jpeg_write_scanlines(info, &row, 1);
  }
  jpeg_finish_compress(info);
  return true;
}

}  // namespace

void EncodeJpegData(const Bitmap* source, std::uint8_t quality, bool progressive,
                    MemoryStream& target, JpegRowFeed feed) {
  // Everything that owns memory lives here, outside the frame the library
  // may jump back into, and is released on every way out.
  JpegCompressor compressor;
  JpegStreamDestination destination(target);
  bool hasImage = source != nullptr && source->Width() > 0 && source->Height() > 0;
  if (!hasImage) source = nullptr;
  std::optional<JpegRowSource> rows;
  if (hasImage) rows.emplace(*source, feed);

  if (!RunCompressor(compressor, destination, source, rows ? &*rows : nullptr, quality,
                     progressive)) {
    destination.RethrowStreamFailure();
    throw EJPEG(compressor.MessageCode());
  }
}

}  // namespace velnor
