/*
 * Gives the compressed length of a buffer under the system's zlib, for the PNG benchmark to set
 * beside zlib-ng.
 */
#include "ZlibDeflate.h"

#include <zlib.h>

#include <vector>

namespace velnor::bench {

std::size_t DeflateWithZlib(const std::uint8_t* data, std::size_t size, int level) {
  std::vector<std::uint8_t> out(65535);
  z_stream z{};
  deflateInit(&z, level);
  z.next_in = data;
  z.avail_in = static_cast<uInt>(size);
  std::size_t compressed = 0;
  int result = Z_OK;
  // Each Z_FINISH pass refills the 65535-byte buffer and adds what it filled, until deflate
  // reports the stream's end.
  while (result != Z_STREAM_END) {
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    result = deflate(&z, Z_FINISH);
    compressed += out.size() - z.avail_out;
  }
  deflateEnd(&z);
  return compressed;
}

}  // namespace velnor::bench
