#pragma once
// Qt's own warnings that tell the user nothing: in normal operation the
// program prints nothing, so these are dropped before they reach stderr.

namespace velnor {

// Drops Qt's warning that its tray icon cannot follow the tray's window
// ("No such signal QPlatformNativeInterface::systemTrayWindowChanged", which
// every tray icon prints where the platform plugin lacks that signal, as
// under Wayland); every other message goes on as before. Call once, after
// the application object is made.
void DropToolkitNoise();

}  // namespace velnor
