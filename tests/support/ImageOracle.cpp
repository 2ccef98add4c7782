/*
 * Paths, folders, shell quoting and file reads that the tests share on both systems; TempDir's
 * constructor comes from each system's own file, while its removal is here.
 */
#include "support/ImageOracle.h"

#include <fstream>
#include <iterator>

namespace velnor::test {

TempDir::~TempDir() {
  std::error_code ignored;
  // Owner rights come back first, so a folder a test made read-only can still be removed; errors
  // are ignored.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::File(const std::string& name) const {
  const std::u8string path = (path_ / std::u8string(name.begin(), name.end())).generic_u8string();
  return {path.begin(), path.end()};
}

std::string MakeFolderOfLength(const TempDir& dir, std::size_t length) {
  std::string folder = dir.Path().string() + "/";
  // Adds folders of 200 bytes while more than 256 remain, keeping each name short enough; from a
  // 30-byte base with length 500, two steps reach 432, then 67 'e's and a "/" make 500.
  while (length - folder.size() > 256) {
    folder += std::string(200, 'd') + "/";
    std::filesystem::create_directory(folder);
  }
  folder += std::string(length - folder.size() - 1, 'e') + "/";
  std::filesystem::create_directory(folder);
  return folder;
}

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

std::uint32_t DecodedImage::At(int x, int y) const {
  std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)) *
                  3;
  // Red in the high byte: bytes 0x12 0x34 0x56 give 0x123456.
  return (std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  // The path is UTF-8, as the program's own paths are on every system.
  std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())),
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string FixturesDir() { return VELNOR_FIXTURES_DIR; }

}  // namespace velnor::test
