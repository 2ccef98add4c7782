#pragma once
// Whether a text names an existing folder. An empty text never does.

#include <string>

namespace velnor {

bool NamesFolder(const std::string& path);

}  // namespace velnor
