#include "IniRoundTrip.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <vector>

#include "settings/IniFile.h"
#include "settings/SettingKeys.h"
#include "settings/TextEncoding.h"

namespace velnor::test {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool WriteBytes(const std::string& path, std::string_view bytes) {
  // Binary: the bytes as they are, without a line-end translation anywhere.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

// The values to write, cut from the input so that the fuzzer steers them
// too: pieces the format cares about, mixed with the input's own bytes
// (made UTF-8, as every text the program writes comes from the toolkit).
std::vector<std::string> ValuesFrom(std::string_view bytes) {
  static const std::string_view kPieces[] = {
      "",     " ",        "\t",   "\"", "'",  "=",
      ";",    "[",        "]",    "\r", "\n", std::string_view("\0", 1),
      "\\",   "a",        "0",    "-1", "日", "ｶ",
      "\r\n", "\xC2\xA0", "Image"};
  std::vector<std::string> values;
  std::uint32_t state = 2166136261u;
  for (const char c : bytes) state = (state ^ static_cast<unsigned char>(c)) * 16777619u;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  std::size_t offset = 0;
  for (std::size_t k = 0; k < kSettingKeys.size(); ++k) {
    std::string value;
    const std::uint32_t parts = next() % 8;
    for (std::uint32_t p = 0; p < parts; ++p) {
      if (next() % 2 == 0 || bytes.empty()) {
        value += kPieces[next() % std::size(kPieces)];
      } else {
        const std::size_t length = std::min<std::size_t>(next() % 6, bytes.size());
        value += bytes.substr(offset % bytes.size(), length);
        offset += length + 1;
      }
    }
    if (next() % 64 == 0) value += std::string(2100, 'v');  // beyond the read limit
    if (!IsValidUtf8(value)) value = Cp932ToUtf8(value);
    values.push_back(std::move(value));
  }
  return values;
}

// What reading gives back for a written value: a one-line value cannot
// hold line breaks or NUL bytes, and reading stops at the length limit.
std::string Expected(std::string value) {
  for (char& c : value) {
    if (c == '\r' || c == '\n' || c == '\0') c = ' ';
  }
  value.resize(Utf8PrefixLength(value, IniFile::kMaxValueBytes));
  return value;
}

std::string Describe(std::string_view what, std::string_view key, std::string_view expected,
                     std::string_view got) {
  return std::string(what) + " " + std::string(key) + ": expected [" + std::string(expected) +
         "] got [" + std::string(got) + "]";
}

}  // namespace

std::string CheckIniRoundTrip(std::string_view bytes, const std::string& folder) {
  const std::string path = folder + "/setting.ini";
  if (!WriteBytes(path, bytes)) return "cannot write the input file";
  try {
    IniFile ini(path);
    std::string_view body = bytes;
    if (body.substr(0, kBom.size()) == kBom) body.remove_prefix(kBom.size());
    // A UTF-8 file loaded and left alone is kept byte for byte; any other
    // file is converted once, on its first save.
    if (IsValidUtf8(body) && ini.Text() != bytes) return "an unchanged file reads back changed";

    for (const SettingKey& key : kSettingKeys) (void)ini.ReadString(key.section, key.key, "");
    const std::vector<std::string> values = ValuesFrom(bytes);
    for (std::size_t k = 0; k < kSettingKeys.size(); ++k) {
      ini.WriteString(kSettingKeys[k].section, kSettingKeys[k].key, values[k]);
    }
    for (std::size_t k = 0; k < kSettingKeys.size(); ++k) {
      const std::string got =
          ini.ReadString(kSettingKeys[k].section, kSettingKeys[k].key, "<none>");
      if (got != Expected(values[k])) {
        return Describe("before the save", kSettingKeys[k].key, Expected(values[k]), got);
      }
    }
    ini.Flush();
    const std::string saved = ReadWholeFile(path);
    if (saved != ini.Text()) return "the saved file differs from the text in memory";

    const IniFile reread(path);
    for (std::size_t k = 0; k < kSettingKeys.size(); ++k) {
      const std::string got =
          reread.ReadString(kSettingKeys[k].section, kSettingKeys[k].key, "<none>");
      if (got != Expected(values[k])) {
        return Describe("after reloading", kSettingKeys[k].key, Expected(values[k]), got);
      }
    }
    if (reread.Text() != saved) return "the saved file, loaded again, reads back changed";
    reread.Flush();
    if (ReadWholeFile(path) != saved) return "saving the reloaded file changed its bytes";
  } catch (const std::exception& error) {
    return std::string("exception: ") + error.what();
  }
  return {};
}

}  // namespace velnor::test
