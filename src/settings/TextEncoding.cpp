/*
 * Checks that text is well-formed UTF-8 and finds where to cut it without splitting a character.
 * IsValidUtf8 decodes each multi-byte sequence into its code point. It rejects bad lead bytes,
 * truncated sequences, overlong forms, surrogates and values above 0x10FFFF. Utf8PrefixLength
 * steps back from a byte limit to the start of a character.
 */
#include "settings/TextEncoding.h"

#include <cstdint>

namespace velnor {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    std::uint32_t code = 0;
    // 0xC0 and 0xC1 could only start overlong two-byte forms, so leaving them out means two-byte
    // sequences need no code check below.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07u;
    } else {
      return false;
    }
    // A sequence running past the end of the text is invalid.
    if (n - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if (!IsContinuation(next)) return false;
      code = (code << 6) | (next & 0x3Fu);
    }
    // For example, E0 80 80 decodes to 0, below 0x800, and is refused as overlong.
    if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000)) return false;
    if (code >= 0xD800 && code <= 0xDFFF) return false;
    // For example, F4 90 80 80 decodes to 0x110000, past the last code point.
    if (code > 0x10FFFF) return false;
    i += length;
  }
  return true;
}

std::size_t Utf8PrefixLength(std::string_view text, std::size_t limit) {
  // The limit counts bytes, and a text that fits is kept whole.
  if (text.size() <= limit) return text.size();
  std::size_t cut = limit;
  // Step back over continuation bytes to the start of the split character.
  while (cut > 0 && IsContinuation(static_cast<unsigned char>(text[cut]))) --cut;
  // For example, take limit 2 and the bytes E3 81 82 41. Bytes 2 and 1 are continuations, so the
  // cut moves back to 0 and no part of the split character is kept.
  return cut;
}

}  // namespace velnor
