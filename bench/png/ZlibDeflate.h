#pragma once
// The system's zlib at the writer's settings, beside the zlib-ng the writer
// uses: what the change of library gained, measured in one run. Its own
// file, since zlib's and zlib-ng's headers cannot meet in one.

#include <cstddef>
#include <cstdint>

namespace velnor::bench {

// Compresses `size` bytes into one zlib stream at `level` with the system's
// zlib, writing the output through a 64 KiB buffer; returns its length.
std::size_t DeflateWithZlib(const std::uint8_t* data, std::size_t size, int level);

}  // namespace velnor::bench
