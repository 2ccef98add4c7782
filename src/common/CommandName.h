#pragma once
// The name the command lines use for the program: what the user types to
// start it on this system, in the usage, the hint to --help and before every
// error line.

#ifdef _WIN32
#define VELNOR_COMMAND_NAME "VelnorTOOL.exe"
#else
#define VELNOR_COMMAND_NAME "velnortool"
#endif
