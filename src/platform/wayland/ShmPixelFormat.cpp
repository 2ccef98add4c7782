/*
 * Maps a wl_shm buffer format code to the Bitmap pixel format that reads the compositor's pixels
 * in place, by a linear search of a fixed table of channel masks. Entries of 16, 24 or 32 bits
 * become a masked PixelFormat with an empty colour table. The two 8-bit entries become an 8-bit
 * indexed format whose colour table ServerPixelLayout builds from the same masks. A code missing
 * from the table gives nullopt, which the screen copy reports as an unsupported format.
 */
#include "platform/wayland/ShmPixelFormat.h"

#include "platform/ServerPixelLayout.h"

namespace velnor {

namespace {

// One row of kMasked: the wl_shm code, the bits each pixel takes, and where red, green and blue
// sit inside that pixel's word.
struct MaskedFormat {
  std::uint32_t code;
  // Bits per pixel; a value of 8 selects the indexed path below.
  int bits;
  std::uint32_t red;
  std::uint32_t green;
  std::uint32_t blue;
};

// Each code's channels within its little-endian pixel word; the alpha and
// padding bits are left out.
constexpr MaskedFormat kMasked[] = {
    {kShmArgb8888, 32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu},
    {kShmXrgb8888, 32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu},
    {ShmFourcc('A', 'B', '2', '4'), 32, 0x000000FFu, 0x0000FF00u, 0x00FF0000u},
    {ShmFourcc('X', 'B', '2', '4'), 32, 0x000000FFu, 0x0000FF00u, 0x00FF0000u},
    {ShmFourcc('R', 'A', '2', '4'), 32, 0xFF000000u, 0x00FF0000u, 0x0000FF00u},
    {ShmFourcc('R', 'X', '2', '4'), 32, 0xFF000000u, 0x00FF0000u, 0x0000FF00u},
    {ShmFourcc('B', 'A', '2', '4'), 32, 0x0000FF00u, 0x00FF0000u, 0xFF000000u},
    {ShmFourcc('B', 'X', '2', '4'), 32, 0x0000FF00u, 0x00FF0000u, 0xFF000000u},
    {ShmFourcc('A', 'R', '3', '0'), 32, 0x3FF00000u, 0x000FFC00u, 0x000003FFu},
    {ShmFourcc('X', 'R', '3', '0'), 32, 0x3FF00000u, 0x000FFC00u, 0x000003FFu},
    {ShmFourcc('A', 'B', '3', '0'), 32, 0x000003FFu, 0x000FFC00u, 0x3FF00000u},
    {ShmFourcc('X', 'B', '3', '0'), 32, 0x000003FFu, 0x000FFC00u, 0x3FF00000u},
    {ShmFourcc('R', 'A', '3', '0'), 32, 0xFFC00000u, 0x003FF000u, 0x00000FFCu},
    {ShmFourcc('R', 'X', '3', '0'), 32, 0xFFC00000u, 0x003FF000u, 0x00000FFCu},
    {ShmFourcc('B', 'A', '3', '0'), 32, 0x00000FFCu, 0x003FF000u, 0xFFC00000u},
    {ShmFourcc('B', 'X', '3', '0'), 32, 0x00000FFCu, 0x003FF000u, 0xFFC00000u},
    {ShmFourcc('R', 'G', '2', '4'), 24, 0xFF0000u, 0x00FF00u, 0x0000FFu},
    {ShmFourcc('B', 'G', '2', '4'), 24, 0x0000FFu, 0x00FF00u, 0xFF0000u},
    {ShmFourcc('R', 'G', '1', '6'), 16, 0xF800u, 0x07E0u, 0x001Fu},
    {ShmFourcc('B', 'G', '1', '6'), 16, 0x001Fu, 0x07E0u, 0xF800u},
    {ShmFourcc('A', 'R', '1', '5'), 16, 0x7C00u, 0x03E0u, 0x001Fu},
    {ShmFourcc('X', 'R', '1', '5'), 16, 0x7C00u, 0x03E0u, 0x001Fu},
    {ShmFourcc('A', 'B', '1', '5'), 16, 0x001Fu, 0x03E0u, 0x7C00u},
    {ShmFourcc('X', 'B', '1', '5'), 16, 0x001Fu, 0x03E0u, 0x7C00u},
    {ShmFourcc('R', 'A', '1', '5'), 16, 0xF800u, 0x07C0u, 0x003Eu},
    {ShmFourcc('R', 'X', '1', '5'), 16, 0xF800u, 0x07C0u, 0x003Eu},
    {ShmFourcc('B', 'A', '1', '5'), 16, 0x003Eu, 0x07C0u, 0xF800u},
    {ShmFourcc('B', 'X', '1', '5'), 16, 0x003Eu, 0x07C0u, 0xF800u},
    {ShmFourcc('A', 'R', '1', '2'), 16, 0x0F00u, 0x00F0u, 0x000Fu},
    {ShmFourcc('X', 'R', '1', '2'), 16, 0x0F00u, 0x00F0u, 0x000Fu},
    {ShmFourcc('A', 'B', '1', '2'), 16, 0x000Fu, 0x00F0u, 0x0F00u},
    {ShmFourcc('X', 'B', '1', '2'), 16, 0x000Fu, 0x00F0u, 0x0F00u},
    {ShmFourcc('R', 'A', '1', '2'), 16, 0xF000u, 0x0F00u, 0x00F0u},
    {ShmFourcc('R', 'X', '1', '2'), 16, 0xF000u, 0x0F00u, 0x00F0u},
    {ShmFourcc('B', 'A', '1', '2'), 16, 0x00F0u, 0x0F00u, 0xF000u},
    {ShmFourcc('B', 'X', '1', '2'), 16, 0x00F0u, 0x0F00u, 0xF000u},
    {ShmFourcc('R', 'G', 'B', '8'), 8, 0xE0u, 0x1Cu, 0x03u},
    {ShmFourcc('B', 'G', 'R', '8'), 8, 0x07u, 0x38u, 0xC0u},
};

}  // namespace

std::optional<ShmBitmapFormat> BitmapFormatOfShm(std::uint32_t shmFormat) {
  // Each of the 38 codes appears once, so the first match is the only one.
  for (const MaskedFormat& entry : kMasked) {
    if (entry.code != shmFormat) continue;
    if (entry.bits == 8) {
      // A packed 8-bit pixel is a value, not an index: the table maps each
      // of the 256 values to its colour, as for an 8-bit TrueColor display.
      ServerPixelLayout layout;
      // Only depth, bits per pixel and the three masks are set; the rest of the layout keeps its
      // defaults.
      layout.depth = 8;
      layout.bitsPerPixel = 8;
      layout.redMask = entry.red;
      layout.greenMask = entry.green;
      layout.blueMask = entry.blue;
      return ShmBitmapFormat{PixelFormat::Indexed(8), layout.MaskedColourTable()};
    }
    // Wider formats are read directly through their masks, and the empty table marks them as not
    // indexed. An alpha layout and its padding twin have identical rows, so both give the same
    // format.
    return ShmBitmapFormat{PixelFormat{entry.bits, entry.red, entry.green, entry.blue, false}, {}};
  }
  // Every code outside the table ends up here, whatever its layout.
  return std::nullopt;
}

}  // namespace velnor
