// libFuzzer entry for the settings reader and writer: each input is a
// setting.ini put through load, read, write, save and reload (see
// tests/settings/IniRoundTrip.h). A broken promise aborts with the input's
// failure, so libFuzzer keeps the input as a crash file.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "IniRoundTrip.h"

namespace {

// One private folder for the whole run, in memory when the machine has it:
// every input is saved twice, and each save syncs the file.
const std::string& Folder() {
  static const std::string folder = [] {
    std::string pattern =
        ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/velnor-fuzz-XXXXXX" : "/tmp/velnor-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string failure = velnor::test::CheckIniRoundTrip(bytes, Folder());
  if (!failure.empty()) {
    std::fprintf(stderr, "settings round trip broken: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
