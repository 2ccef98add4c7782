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

std::optional<std::string> Utf8ToCp932(std::string_view text) {
  if (text.empty()) return std::string();
  const std::wstring wide = WideFromUtf8(text);
  // No best fit: a character without its own place (é as e) does not fit.
  BOOL usedDefault = FALSE;
  const int size =
      ::WideCharToMultiByte(kShiftJis, WC_NO_BEST_FIT_CHARS, wide.data(),
                            static_cast<int>(wide.size()), nullptr, 0, nullptr, &usedDefault);
  if (size <= 0 || usedDefault) return std::nullopt;
  std::string out(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(kShiftJis, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                        out.data(), size, nullptr, &usedDefault);
  if (usedDefault || Cp932ToUtf8(out) != text) return std::nullopt;
  return out;
}

bool NewSettingsFilesInShiftJis() { return ::GetACP() == kShiftJis; }

}  // namespace velnor
