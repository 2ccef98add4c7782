#pragma once
// Benchmark input: the desktop fixture picture as a captured 32-bit XRGB
// bitmap, at its own 1920 x 1080 or scaled to another screen size. Loading
// and scaling are slow; call these outside any timed loop.

#include <string>

#include "image/Bitmap.h"

namespace velnor::bench {

// Path of tests/fixtures/desktop-1920x1080.png in the source tree.
std::string DesktopFixturePath();

// The fixture as an XRGB bitmap of width x height (scaled smoothly when the
// size differs from 1920 x 1080). Loaded once per process and kept.
// Throws std::runtime_error when the picture cannot be read.
Bitmap DesktopBitmap(int width = 1920, int height = 1080);

}  // namespace velnor::bench
