#include <windows.h>

#include "common/WideText.h"
#include "settings/TextEncoding.h"

namespace velnor {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr UINT kShiftJis = 932;

// A lead byte of a two-byte Shift-JIS character.
bool IsLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace

std::string Cp932ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3 / 2 + 16);
  std::size_t i = 0;
  while (i < text.size()) {
    // Runs of whole, valid characters are converted at once; a byte that
    // starts no valid character is marked and skipped, as elsewhere.
    std::size_t end = i;
    while (end < text.size()) {
      const auto byte = static_cast<unsigned char>(text[end]);
      const std::size_t length = IsLeadByte(byte) ? 2 : 1;
      if (end + length > text.size()) break;
      wchar_t probe[2];
      if (::MultiByteToWideChar(kShiftJis, MB_ERR_INVALID_CHARS, text.data() + end,
                                static_cast<int>(length), probe, 2) <= 0) {
        break;
      }
      end += length;
    }
    if (end > i) {
      const int size = static_cast<int>(end - i);
      const int wide = ::MultiByteToWideChar(kShiftJis, 0, text.data() + i, size, nullptr, 0);
      std::wstring converted(static_cast<std::size_t>(wide), L'\0');
      ::MultiByteToWideChar(kShiftJis, 0, text.data() + i, size, converted.data(), wide);
      out += Utf8FromWide(converted);
      i = end;
    }
    if (i < text.size()) {
      out.append(kReplacement);
      ++i;
    }
  }
  return out;
}

}  // namespace velnor
