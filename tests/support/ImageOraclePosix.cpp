// The test support's Linux side: a private folder by mkdtemp, commands
// through /bin/sh, and the Pillow helper as a child process.

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "support/ImageOracle.h"

namespace velnor::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "velnor-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

int RunCommand(const std::string& command, std::string* output) {
  std::string full = command + " 2>&1";
  FILE* pipe = ::popen(full.c_str(), "r");
  if (pipe == nullptr) return -1;
  std::array<char, 4096> buffer{};
  std::string text;
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) text.append(buffer.data(), n);
  int status = ::pclose(pipe);
  if (output != nullptr) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ScriptOutcome RunScript(const TempDir& dir, const std::string& environment,
                        const std::string& script) {
  const std::string out = dir.File("stdout"), err = dir.File("stderr");
  const std::string command = environment + " /bin/sh -c " + ShellQuote(script) + " >" +
                              ShellQuote(out) + " 2>" + ShellQuote(err);
  ScriptOutcome outcome;
  // One more shell level, so that RunCommand's own redirection cannot merge the two.
  outcome.status = RunCommand("/bin/sh -c " + ShellQuote(command));
  auto text = [](const std::string& path) {
    std::vector<std::uint8_t> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
  };
  outcome.out = text(out);
  outcome.err = text(err);
  return outcome;
}

namespace {

// One Pillow process per test process, started at the first image and fed
// one path after another (decode_image.py --serve): a test that decodes
// many cases starts Python once, not once a case. A helper that died (a
// decoder crash) is started again for the next image.
class PillowHelper {
 public:
  ~PillowHelper() { Stop(); }

  std::optional<DecodedImage> Decode(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (socket_ < 0 && !Start()) return std::nullopt;
    const std::string request = std::to_string(path.size()) + "\n" + path;
    std::string header;
    if (!Send(request) || !ReadLine(header)) {
      Stop();
      return std::nullopt;
    }
    if (header.rfind("OK ", 0) != 0) return std::nullopt;
    DecodedImage image;
    std::istringstream fields(header.substr(3));
    fields >> image.format >> image.mode >> image.width >> image.height;
    if (!fields || image.width < 0 || image.height < 0) {
      Stop();
      return std::nullopt;
    }
    image.rgb.resize(static_cast<std::size_t>(image.width) *
                     static_cast<std::size_t>(image.height) * 3);
    if (!Receive(image.rgb.data(), image.rgb.size())) {
      Stop();
      return std::nullopt;
    }
    return image;
  }

 private:
  bool Start() {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) {
      ::close(ends[0]);
      ::close(ends[1]);
      return false;
    }
    if (child == 0) {
      // dup2 leaves the copies open across exec; everything else closes.
      if (::dup2(ends[1], 0) < 0 || ::dup2(ends[1], 1) < 0) ::_exit(127);
      ::execl("/usr/bin/python3", "python3", VELNOR_TEST_TOOLS_DIR "/decode_image.py", "--serve",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(ends[1]);
    socket_ = ends[0];
    child_ = child;
    pending_.clear();
    return true;
  }

  void Stop() {
    if (socket_ >= 0) ::close(socket_);  // the helper reads the end and leaves
    socket_ = -1;
    if (child_ > 0) {
      int status = 0;
      while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
      }
    }
    child_ = -1;
  }

  bool Send(const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
      // MSG_NOSIGNAL: a helper that died is a failed decode, not SIGPIPE.
      const ssize_t n = ::send(socket_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

  bool Fill() {
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::recv(socket_, buffer, sizeof buffer, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      pending_.append(buffer, static_cast<std::size_t>(n));
      return true;
    }
  }

  bool ReadLine(std::string& line) {
    std::size_t end;
    while ((end = pending_.find('\n')) == std::string::npos) {
      if (!Fill()) return false;
    }
    line = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    return true;
  }

  bool Receive(std::uint8_t* out, std::size_t size) {
    while (pending_.size() < size) {
      if (!Fill()) return false;
    }
    std::copy_n(pending_.begin(), size, out);
    pending_.erase(0, size);
    return true;
  }

  std::mutex mutex_;
  int socket_ = -1;
  pid_t child_ = -1;
  std::string pending_;
};

}  // namespace

std::optional<DecodedImage> DecodeWithPillow(const std::string& path) {
  static PillowHelper helper;
  return helper.Decode(path);
}

}  // namespace velnor::test
