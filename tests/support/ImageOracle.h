#pragma once
// Helpers shared by the tests: a private temporary folder, running a command,
// and decoding an image with a decoder that did not write it (Pillow).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velnor::test {

// A fresh folder under the system's temporary folder, removed on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  // UTF-8 with "/" between folders, as the program spells paths on every
  // system.
  std::string File(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// A folder made under `dir` whose path, with a final "/", is exactly
// `length` bytes long (at most PATH_MAX - 1): for names at the path limit.
std::string MakeFolderOfLength(const TempDir& dir, std::size_t length);

// Runs `command` through /bin/sh; returns its exit status and fills `output`
// with what it printed on stdout (and stderr, merged).
int RunCommand(const std::string& command, std::string* output = nullptr);

// Single-quotes a text for /bin/sh.
std::string ShellQuote(const std::string& text);

struct ScriptOutcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `script` under /bin/sh with the variable assignments `environment`
// ("NAME=value ...", values quoted by the caller) in front; its stdout and
// stderr are kept apart, in files of `dir`.
ScriptOutcome RunScript(const TempDir& dir, const std::string& environment,
                        const std::string& script);

struct DecodedImage {
  std::string format;  // "PNG", "BMP", "JPEG"
  std::string mode;    // Pillow's mode before conversion: "RGB", "P", "1", ...
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // top row first, 3 bytes per pixel

  // The pixel at (x, y) as 0xRRGGBB.
  std::uint32_t At(int x, int y) const;
};

// nullopt when Pillow cannot read the file. One Pillow process serves every
// call of a test process.
std::optional<DecodedImage> DecodeWithPillow(const std::string& path);

std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

// The folder of the shared fixtures (desktop-1920x1080.png).
std::string FixturesDir();

}  // namespace velnor::test
