#pragma once
// Turns the rows of a Bitmap into device-independent rows at one depth. Made
// once per image so that the choice of conversion and its tables are not
// repeated for every row.

#include <cstdint>
#include <optional>
#include <vector>

#include "image/Bitmap.h"
#include "image/PixelCodec.h"

namespace velnor {

class DibRowReader {
 public:
  // Throws std::invalid_argument for a depth the bitmap cannot be read at:
  // 24 and 32 always work, 16 for truecolour sources, 1, 4 and 8 at the
  // bitmap's own depth.
  DibRowReader(const Bitmap& bitmap, int depth);

  // Image row `y` (0 is the top) into `out`, DibStride(width, depth) bytes,
  // padding included.
  void Read(int y, std::uint8_t* out) const;

  static bool CanRead(const Bitmap& bitmap, int depth);

 private:
  enum class Route { XrgbTo32, XrgbTo24, CopyIndices, Rgb555To16, Generic };

  void ReadGeneric(const std::uint8_t* row, std::uint8_t* out) const;

  const Bitmap& bitmap_;
  int depth_;
  std::size_t stride_;
  Route route_;
  std::optional<PixelCodec> codec_;             // only the general route needs one
  mutable std::vector<std::uint32_t> colours_;  // one row as 0x00RRGGBB
};

}  // namespace velnor
