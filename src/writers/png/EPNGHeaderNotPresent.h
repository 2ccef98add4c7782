#pragma once

#include "common/Errors.h"

namespace velnor {

// The PNG object was asked for its header chunk but its chunk list does not
// start with one (nothing was assigned to it).
class EPNGHeaderNotPresent : public VelnorError {
 public:
  EPNGHeaderNotPresent()
      : VelnorError(
            "This operation is not valid because the current image contains no valid header.") {}
};

}  // namespace velnor
