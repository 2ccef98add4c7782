#pragma once
// The resident program's two global keys, whatever the display: Print takes
// the whole screen, Alt+Print the active window.

namespace velnor {

enum class HotKey { WholeScreen, ActiveWindow };

// The key as the user presses it, for messages: "Print" or "Alt+Print".
constexpr const char* HotKeyText(HotKey key) {
  return key == HotKey::ActiveWindow ? "Alt+Print" : "Print";
}

}  // namespace velnor
