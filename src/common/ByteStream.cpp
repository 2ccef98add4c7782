/*
 * Supplies the default piece-by-piece write and a vector-backed memory stream whose growth
 * failures become EMemoryStreamError.
 */
#include "common/ByteStream.h"

#include <new>
#include <stdexcept>

#include "common/Errors.h"

namespace velnor {

void ByteStream::WritePieces(const Piece* pieces, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (pieces[i].size > 0) Write(pieces[i].data, pieces[i].size);
  }
}

void MemoryStream::Write(const void* data, std::size_t size) {
  if (size == 0) return;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  try {
    bytes_.insert(bytes_.end(), bytes, bytes + size);
  } catch (const std::bad_alloc&) {
    // Running out of memory and passing the vector's size limit both end as the one stream error.
    throw EMemoryStreamError();
  } catch (const std::length_error&) {
    throw EMemoryStreamError();
  }
}

}  // namespace velnor
