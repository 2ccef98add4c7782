/*
 * Windows refuses control bytes and reserved punctuation, while multibyte UTF-8 bytes (all 0x80 or
 * above) pass.
 */
#include "common/FileNameRules.h"

#include <string_view>

namespace velnor {

bool IsRefusedInFileName(char c) {
  static constexpr std::string_view kRefused = "\\/:*?\"<>|";
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || kRefused.find(c) != std::string_view::npos;
}

}  // namespace velnor
