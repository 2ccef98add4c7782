#pragma once
// Branch-free row converters for the common 32-bit XRGB screen format. They
// are the hot loop of every full-screen BMP, JPEG and PNG shot, so they live
// in a file of their own that is built to let the compiler use vector
// instructions.

#include <cstddef>
#include <cstdint>

namespace velnor {

// XRGB little-endian words to blue, green, red, 0.
void XrgbToBgr0(const std::uint8_t* __restrict src, std::uint8_t* __restrict dst,
                std::size_t pixels);

// XRGB little-endian words to blue, green, red.
void XrgbToBgr(const std::uint8_t* __restrict src, std::uint8_t* __restrict dst,
               std::size_t pixels);

}  // namespace velnor
