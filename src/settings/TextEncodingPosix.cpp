#include "settings/TextEncoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace velnor {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

class IconvHandle {
 public:
  IconvHandle(const char* to, const char* from) : handle_(::iconv_open(to, from)) {
    // iconv_open's failure value is the handle -1.
    if (reinterpret_cast<std::intptr_t>(handle_) == -1) throw std::runtime_error("iconv_open");
  }
  ~IconvHandle() { ::iconv_close(handle_); }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;
  iconv_t Get() const { return handle_; }

 private:
  iconv_t handle_;
};

}  // namespace

std::string Cp932ToUtf8(std::string_view text) {
  IconvHandle converter("UTF-8", "CP932");
  std::string out;
  out.reserve(text.size() * 3 / 2 + 16);
  char buffer[4096];
  // iconv wants a non-const input pointer although it never writes through it.
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  while (inLeft > 0) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t result = ::iconv(converter.Get(), &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    if (result != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ or a truncated sequence at the end: mark the byte and go on.
    out.append(kReplacement);
    ++in;
    --inLeft;
    ::iconv(converter.Get(), nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

std::optional<std::string> Utf8ToCp932(std::string_view text) {
  IconvHandle converter("CP932", "UTF-8");
  std::string out;
  out.reserve(text.size());
  char buffer[4096];
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  while (inLeft > 0) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t result = ::iconv(converter.Get(), &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG) return std::nullopt;
    // iconv counts characters it converted in a way of its own choosing.
    if (result != static_cast<std::size_t>(-1) && result != 0) return std::nullopt;
  }
  return out;
}

bool NewSettingsFilesInShiftJis() { return false; }

}  // namespace velnor
