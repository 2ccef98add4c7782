#pragma once
// The settings window's places once its fonts are known, the same rule in
// both editions: the designed pixels were made for one font, and a caption
// in another one (a fallback family, another language, another scale) may
// need more room. A check box widens to its caption and, at its parent's
// right edge, moves left instead; check boxes designed in one column stay in
// one; a label moves left, clear of the nearest control to its right on its
// line. Each front end measures its own captions and applies the result.

#include <functional>
#include <span>

#include "program/ControlTable.h"

namespace velnor {

// A control's place in its parent, in the front end's pixels.
struct PlacedControl {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct CaptionFit {
  // A check box's width for its caption with the front end's font (its box
  // and gaps included).
  std::function<int(const ControlSpec& row)> checkBoxWidth;
  // The inner width of a control's parent.
  std::function<int(ControlId parent)> innerWidth;
  // The room kept between a check box and its parent's right edge, and
  // between a label and the control to its right.
  int edgeMargin = 0;
  int labelGap = 0;
};

// Moves and widens the check boxes and labels of `places` (one per row of
// AllControls(), by ControlId, as the front end has placed them).
void FitToCaptions(std::span<PlacedControl> places, const CaptionFit& fit);

}  // namespace velnor
