#pragma once
// The file format a shot is saved in, from the settings through the capture
// job to the writers.

#include <cstdint>

namespace velnor {

// The numbers are the ones setting.ini stores (the list positions of the
// settings window); a stored number outside the list reads as None (no entry
// selected, so a shot writes nothing) and is written back as -1.
enum class SaveFormat : std::int32_t { None = -1, Bmp = 0, Jpeg = 1, Png = 2 };

constexpr SaveFormat SaveFormatOf(std::int32_t number) {
  return number >= 0 && number <= 2 ? static_cast<SaveFormat>(number) : SaveFormat::None;
}

}  // namespace velnor
