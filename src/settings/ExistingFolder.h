#pragma once
// Whether a text names an existing folder: the output folder check at load
// and at the start button, and the folder picker's starting point.

#include <string_view>

namespace velnor {

// True when `text` names an existing directory (symbolic links followed).
// An empty text, or one holding a NUL byte, never does.
bool IsExistingFolder(std::string_view text);

// True when this user may make files in the folder `text` names (write and
// search permission, on a file system that is not read-only). A folder that
// fails here would fail every shot.
bool IsWritableFolder(std::string_view text);

}  // namespace velnor
