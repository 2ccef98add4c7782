#pragma once
// Whether a text names an existing folder: the output folder check at load
// and at the start button, and the folder picker's starting point.

#include <string_view>

namespace velnor {

// True when `text` names an existing directory (symbolic links followed).
// An empty text, or one holding a NUL byte, never does.
bool IsExistingFolder(std::string_view text);

}  // namespace velnor
