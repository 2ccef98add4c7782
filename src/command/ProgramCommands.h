#pragma once
// What the commands of `velnortool --capture` and the others do in the running
// copy: each one is a tray menu item or a hotkey of resident mode. No
// toolkit: both editions' servers hand their commands here.

#include <optional>
#include <string>

#include "capture/CaptureJob.h"
#include "command/CommandChannel.h"

namespace velnor {

class ResidentMode;

// Each command of the table of commands (ProgramCommand.h) is a tray menu
// item or a key: capture the tray menu's capture (the whole screen),
// capture-window Alt+Print Screen (the active window), settings the tray
// menu's settings, quit the tray menu's exit, which saves the settings. A
// capture answers with the written file's path, or why there is none (a
// reply word of CommandChannel.h); it is refused while the settings window is
// up (the tray menu is out of reach then), and waits (nullopt) while another
// shot runs.
std::optional<CommandReply> RunProgramCommand(ResidentMode& resident, const std::string& command);

// The answer to a capture that has run: its file's path, or why there is
// none as a reply word the client words in its user's language.
CommandReply CaptureReply(const CaptureJob& job);

}  // namespace velnor
