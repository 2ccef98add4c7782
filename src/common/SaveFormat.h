#pragma once
// The file formats a shot is saved in, from the settings through the capture
// job to the writers: one row each, which every part that names a format
// reads (the settings window's list, setting.ini's numbers,
// velnortool-shot's --format and extensions, the writers' extensions, the
// leftovers' signatures, the quality field). A new format is a row here and
// its writer in writers/WriteShot.cpp.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace velnor {

// The numbers are the ones setting.ini stores (the list positions of the
// settings window); a stored number outside the list reads as None (no entry
// selected, so a shot writes nothing) and is written back as -1.
enum class SaveFormat : std::int32_t { None = -1, Bmp = 0, Jpeg = 1, Png = 2 };

struct SaveFormatRow {
  SaveFormat format;
  // The settings window's list entry (the same in both languages).
  const char* title;
  // velnortool-shot's --format word.
  std::string_view name;
  // The shots' extension, with its dot, and another one an output file may
  // have for the format (empty: none).
  std::string_view extension;
  std::string_view otherExtension;
  // The file's first bytes: a leftover that starts so (or with as much of
  // them as was written) is one of our shots.
  std::string_view signature;
  // Whether the quality field applies.
  bool takesQuality;
};

// In the order of the formats' numbers.
inline constexpr SaveFormatRow kSaveFormats[] = {
    {SaveFormat::Bmp, "Bitmap Graphics", "bmp", ".bmp", "", std::string_view("BM"), false},
    {SaveFormat::Jpeg, "Joint Photographic Experts Group", "jpeg", ".jpg", ".jpeg",
     std::string_view("\xFF\xD8\xFF"), true},
    {SaveFormat::Png, "Portable Network Graphics", "png", ".png", "",
     std::string_view("\x89PNG\r\n\x1A\n"), false},
};

constexpr bool ListsFormatsInOrder() {
  for (std::size_t i = 0; i < std::size(kSaveFormats); ++i) {
    if (static_cast<std::size_t>(kSaveFormats[i].format) != i) return false;
  }
  return true;
}
static_assert(ListsFormatsInOrder(), "kSaveFormats must list the formats by their numbers");

constexpr SaveFormat SaveFormatOf(std::int32_t number) {
  return number >= 0 && static_cast<std::size_t>(number) < std::size(kSaveFormats)
             ? static_cast<SaveFormat>(number)
             : SaveFormat::None;
}

// The format's row; `format` must not be None.
constexpr const SaveFormatRow& SaveFormatRowOf(SaveFormat format) {
  return kSaveFormats[static_cast<std::size_t>(format)];
}

}  // namespace velnor
