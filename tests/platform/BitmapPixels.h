#pragma once
// Reads one pixel of a grabbed Bitmap as RGB straight from its format's
// description (masks, byte order, colour table), independently of the
// image library's row conversion.

#include "image/Bitmap.h"
#include "platform/TestPatternWindow.h"

namespace velnor::test {

Rgb PixelAt(const Bitmap& bitmap, int x, int y);

// Largest difference of one channel.
int ChannelDistance(Rgb a, Rgb b);

}  // namespace velnor::test
