#pragma once
// The name the desktop knows the tray program by: the Wayland app_id, the
// launcher's and the AppStream entry's file names, the icon's name and the
// autostart entry's file name. cmake/Install.cmake installs the data files
// under the same name.

namespace velnor {

inline constexpr char kApplicationId[] = "io.github.velnortool.VelnorTOOL";

}  // namespace velnor
