#pragma once
// CRC-32 of PNG chunks (reflected polynomial 0xEDB88320), table-driven.

#include <array>
#include <cstddef>
#include <cstdint>

namespace velnor {

// The 256-entry look-up table, built on first use.
const std::array<std::uint32_t, 256>& CrcTable();

// Runs the CRC register `crc` over `size` bytes and returns the new register.
// A chunk's CRC starts with 0xFFFFFFFF and is the complement of the result.
std::uint32_t UpdateCrc(std::uint32_t crc, const std::uint8_t* data, std::size_t size);

}  // namespace velnor
