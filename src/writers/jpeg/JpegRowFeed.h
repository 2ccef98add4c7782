#pragma once

namespace velnor {

// How the encoder hands the bitmap's rows to the library.
enum class JpegRowFeed {
  // The quick way: the bitmap's own rows where the library reads their layout
  // as it stands (32-bit XRGB, 24-bit BGR), otherwise one 24-bit row at a
  // time.
  Native,
  // The plain way: the whole image as 24-bit device-independent rows, each
  // row reordered to red, green, blue. Gives the same file, more slowly;
  // kept as the reference the quick way is checked against.
  DibRows,
};

}  // namespace velnor
