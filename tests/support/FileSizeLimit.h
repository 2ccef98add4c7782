#pragma once
// A disk that fills up, without a disk: the action runs in a child process
// whose files cannot grow past a limit.

#include <cstdint>
#include <functional>
#include <string>

namespace velnor::test {

// Runs `action` in a child process with RLIMIT_FSIZE at `limit` bytes and
// SIGXFSZ ignored, so a write past the limit fails (EFBIG) instead of ending
// the process. Returns the message of the exception the action threw,
// "(no error)" when it threw none, "(child failed)" when the child ended
// abnormally.
std::string ErrorUnderFileSizeLimit(std::uint64_t limit, const std::function<void()>& action);

}  // namespace velnor::test
