#include "program/FitToCaptions.h"

#include <algorithm>
#include <cstddef>

namespace velnor {

namespace {

PlacedControl& PlaceOf(std::span<PlacedControl> places, ControlId id) {
  return places[static_cast<std::size_t>(id)];
}

}  // namespace

void FitToCaptions(std::span<PlacedControl> places, const CaptionFit& fit) {
  const std::span<const ControlSpec> rows = AllControls();
  for (const ControlSpec& row : rows) {
    if (row.kind != ControlKind::CheckBox) continue;
    PlacedControl& box = PlaceOf(places, row.id);
    box.width = std::max(box.width, fit.checkBoxWidth(row));
    box.left = std::min(box.left, fit.innerWidth(row.parent) - fit.edgeMargin - box.width);
  }
  // Check boxes designed in one column stay in one: when a longer caption
  // had to move left to fit, the others move with it.
  for (const ControlSpec& row : rows) {
    if (row.kind != ControlKind::CheckBox) continue;
    PlacedControl& box = PlaceOf(places, row.id);
    for (const ControlSpec& other : rows) {
      if (other.kind == ControlKind::CheckBox && other.parent == row.parent &&
          other.place.left == row.place.left) {
        box.left = std::min(box.left, PlaceOf(places, other.id).left);
      }
    }
  }
  // A label stays clear of the nearest control to its right on its line.
  for (const ControlSpec& row : rows) {
    if (row.kind != ControlKind::Label) continue;
    PlacedControl& label = PlaceOf(places, row.id);
    const PlacedControl* next = nullptr;
    for (const ControlSpec& other : rows) {
      if (other.parent != row.parent || other.kind == ControlKind::Label ||
          other.place.left <= row.place.left) {
        continue;
      }
      const PlacedControl& control = PlaceOf(places, other.id);
      const bool sameLine =
          control.top < label.top + label.height && label.top < control.top + control.height;
      if (sameLine && (next == nullptr || control.left < next->left)) next = &control;
    }
    if (next == nullptr) continue;
    const int overlap = label.left + label.width + fit.labelGap - next->left;
    if (overlap > 0) label.left -= overlap;
  }
}

}  // namespace velnor
