// The numbers of the Windows program's resources, shared by its resource
// script and its code. Plain macros: the resource compiler reads them too.
#pragma once

// The program's icon; the lowest number, so the shell shows it for the file.
#define VELNOR_ICON_PROGRAM 1
// The tray's icon while a shot is being taken.
#define VELNOR_ICON_CAPTURE 2
