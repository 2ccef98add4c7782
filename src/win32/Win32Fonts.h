#pragma once
// The font families the Windows program's windows ask for. A system without
// the designed Japanese faces (an English Windows, Wine) would draw the
// Japanese texts as empty boxes in whatever it maps them to, so a window
// takes the first Japanese interface font the system has instead.

#include <string>

namespace velnor {

// `designed` where the system has it; otherwise the first of the Japanese
// interface fonts it has; `designed` again, for the system's own mapping,
// when it has none of them.
std::wstring InstalledFamily(const std::wstring& designed);

}  // namespace velnor
