#pragma once
// Gives the library the rows of a bitmap, top row first, in a layout it
// reads, choosing the cheapest way for the bitmap's pixel format.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "image/Bitmap.h"
#include "writers/jpeg/JpegRowFeed.h"

namespace velnor {

class JpegRowSource {
 public:
  JpegRowSource(const Bitmap& bitmap, JpegRowFeed feed);

  J_COLOR_SPACE ColorSpace() const { return colorSpace_; }
  int Components() const { return components_; }

  // Makes the buffers the rows need. May throw (EOutOfResources).
  void Prepare();

  // Image row `y` counted from the top, valid until the next call. May throw
  // (EOutOfResources) when the bitmap cannot give the row.
  JSAMPROW Row(int y);

 private:
  enum class Mode { OwnRows, RowByRow, WholeImage };

  const Bitmap& bitmap_;
  Mode mode_;
  J_COLOR_SPACE colorSpace_;
  int components_;
  std::vector<std::uint8_t> row_;  // one converted row
  DibRows dib_;                    // the whole image (WholeImage only)
};

}  // namespace velnor
