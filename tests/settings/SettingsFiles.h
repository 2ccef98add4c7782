#pragma once
// Small file helpers for the settings tests.

#include <fstream>
#include <string>

#include "support/ImageOracle.h"

namespace velnor::test {

inline void WriteText(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The file's bytes; empty when it cannot be read.
inline std::string ReadText(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace velnor::test
