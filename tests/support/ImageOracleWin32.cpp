// The test support's Windows side. A Windows test process cannot start the
// Linux programs the oracles are (Pillow, the shell, the codec tools): every
// call that would run one answers as if it failed, and the tests that rely
// on one skip on Windows (LinuxProgramsOnly.h).

#include <windows.h>

#include <stdexcept>
#include <string>

#include "support/ImageOracle.h"

namespace velnor::test {

TempDir::TempDir() {
  // A random name, created once: a folder already there is never taken.
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path folder =
        base / ("velnor-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
                std::to_string(::GetTickCount64()) + "-" + std::to_string(attempt));
    if (::CreateDirectoryW(folder.c_str(), nullptr)) {
      path_ = folder.generic_string();  // "/" between folders, as the program spells paths
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

int RunCommand(const std::string& /*command*/, std::string* output) {
  if (output != nullptr) output->clear();
  return -1;
}

ScriptOutcome RunScript(const TempDir& /*dir*/, const std::string& /*environment*/,
                        const std::string& /*script*/) {
  return {};
}

std::optional<DecodedImage> DecodeWithPillow(const std::string& /*path*/) { return std::nullopt; }

}  // namespace velnor::test
