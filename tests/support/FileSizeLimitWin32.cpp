// Windows has no limit on the size of a process's files to set: the tests
// of a full disk skip there (LinuxProgramsOnly.h) before they get here.

#include "support/FileSizeLimit.h"

namespace velnor::test {

std::string ErrorUnderFileSizeLimit(std::uint64_t /*limit*/,
                                    const std::function<void()>& /*action*/) {
  return "(no file size limit on Windows)";
}

}  // namespace velnor::test
