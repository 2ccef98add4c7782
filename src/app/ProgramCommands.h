#pragma once
// What the commands of `velnortool --capture` and the others do in the running
// copy: each one is a tray menu item or a hotkey of resident mode. No
// toolkit: both editions' servers hand their commands here.

#include <optional>
#include <string>

#include "app/CommandChannel.h"
#include "capture/CaptureJob.h"
#include "common/UserLanguage.h"

namespace velnor {

class ResidentMode;

// capture          the tray menu's capture (the whole screen)
// capture-window   Alt+Print Screen (the active window)
// settings         the tray menu's settings
// quit             the tray menu's exit, which saves the settings
// A capture answers with the written file's path, or why there is none (a
// reply word of CommandChannel.h); it is refused while the settings window is
// up (the tray menu is out of reach then), and waits (nullopt) while another
// shot runs.
std::optional<CommandReply> RunProgramCommand(ResidentMode& resident, const std::string& command);

// The answer to a capture that has run: its file's path, or why there is
// none as a reply word the client words in its user's language.
CommandReply CaptureReply(const CaptureJob& job);

// Why the job's last shot failed, in the words `velnortool --capture`
// prints for it in `language` (without the program's name): the resident
// program's tray and stderr say the same.
std::string ShotFailureLine(UserLanguage language, const CaptureJob& job);

}  // namespace velnor
