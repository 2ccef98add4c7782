#include "cli/PortalHelperScreen.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/Errors.h"

namespace velnor {

namespace {

// The helper's exit status when the session bus has no portal to ask.
constexpr int kNoPortal = 3;
// ... and when the portal's picture file was not ours to take: its path
// comes instead of the picture.
constexpr int kUntrustedPicture = 4;
// ... and when the portal gave no picture: the problem's word, perhaps the
// portal's reason after a space.
constexpr int kPortalFailed = 5;

std::string ExeFolder() {
  std::vector<char> path(4096);
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return {};
  std::string exe(path.data(), static_cast<std::size_t>(n));
  return exe.substr(0, exe.rfind('/') + 1);
}

// "P6 WIDTH HEIGHT 255" and one whitespace byte, then the rows. Returns the
// offset of the first pixel byte, 0 when the header is not that.
std::size_t ReadPpmHeader(const std::vector<std::uint8_t>& data, int& width, int& height) {
  std::size_t at = 0;
  auto number = [&]() -> long {
    while (at < data.size() && std::isspace(data[at]) != 0) ++at;
    long value = 0;
    const std::size_t start = at;
    while (at < data.size() && data[at] >= '0' && data[at] <= '9' && value < 1000000)
      value = value * 10 + (data[at++] - '0');
    return at > start ? value : -1;
  };
  if (data.size() < 2 || data[0] != 'P' || data[1] != '6') return 0;
  at = 2;
  const long w = number(), h = number(), max = number();
  if (w <= 0 || h <= 0 || w > 65536 || h > 65536 || max != 255 || at >= data.size()) return 0;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return at + 1;
}

}  // namespace

std::string PortalHelperScreen::HelperPath() {
  const std::string folder = ExeFolder();
  std::string beside = folder + "velnortool-portal-grab";
  if (::access(beside.c_str(), X_OK) == 0) return beside;
  return folder + "../libexec/velnortool/velnortool-portal-grab";
}

std::unique_ptr<PortalHelperScreen> PortalHelperScreen::Open(const std::string& helper,
                                                             PortalProblem* whyNot) {
  if (whyNot != nullptr) *whyNot = PortalProblem::NoService;
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw EOutOfResources();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  char* argv[] = {const_cast<char*>(helper.c_str()), nullptr};
  pid_t child = 0;
  const int spawned = ::posix_spawn(&child, helper.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (spawned != 0) {
    ::close(pipeFds[0]);
    return nullptr;  // not installed: as good as no portal
  }
  std::vector<std::uint8_t> data;
  std::uint8_t buffer[1 << 16];
  while (true) {
    const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    data.insert(data.end(), buffer, buffer + n);
  }
  ::close(pipeFds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (exitStatus == kNoPortal || exitStatus == kPortalFailed) {
    const std::optional<EPortalFailure> failure =
        PortalFailureFromWords(std::string(data.begin(), data.end()));
    if (exitStatus == kNoPortal) {
      if (whyNot != nullptr && failure) *whyNot = failure->Problem;
      return nullptr;
    }
    if (failure) throw *failure;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kUntrustedPicture)
    throw EUntrustedPicture(std::string(data.begin(), data.end()));
  // The helper broke off (its own reason, if any, is on stderr already) or
  // sent no whole picture: the portal's picture did not reach the tool.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw EPortalFailure(PortalProblem::Unreadable);

  int width = 0, height = 0;
  const std::size_t offset = ReadPpmHeader(data, width, height);
  const std::size_t stride = static_cast<std::size_t>(width) * 3;
  if (offset == 0 || data.size() - offset < stride * static_cast<std::size_t>(height))
    throw EPortalFailure(PortalProblem::Unreadable);
  // Red, green and blue bytes: the 24-bit word with red in its low byte.
  auto storage = std::make_shared<std::vector<std::uint8_t>>(std::move(data));
  Bitmap picture =
      Bitmap::Wrap(width, height, PixelFormat{24, 0x0000FFu, 0x00FF00u, 0xFF0000u, false},
                   storage->data() + offset, stride, storage);
  return std::unique_ptr<PortalHelperScreen>(new PortalHelperScreen(std::move(picture)));
}

Rect PortalHelperScreen::PrimaryMonitor() {
  return Rect{0, 0, picture_.Width(), picture_.Height()};
}

Bitmap PortalHelperScreen::Grab(const Rect& area) {
  if (area == PrimaryMonitor()) return picture_;
  Bitmap part(std::max(area.Width(), 0), std::max(area.Height(), 0), picture_.Format());
  part.CopyFrom(picture_, area.left, area.top);
  return part;
}

}  // namespace velnor
