#pragma once
// What resident mode shows in the tray, in English or in Japanese: the tray
// menu's items, the tooltip and the tray's messages. Every front end shows
// the same words, so they live in one table here rather than in one
// toolkit's translation.

#include <string>
#include <vector>

#include "common/UserLanguage.h"

namespace velnor {

// "%1" and "%2" stand for the arguments given to ResidentTextOf.
enum class ResidentText {
  // The tray menu; "&" marks the item's access key.
  MenuSettings,
  MenuCapture,
  MenuCursor,
  MenuIntervalShots,
  MenuExit,
  // The tooltip while no key is taken and no shot has failed.
  PlainToolTip,
  // Two keys named together.
  TwoKeys,
  // Keys another program holds (%1: the keys).
  KeysTakenToolTip,
  KeysTakenMessage,
  // The Print key kept by the system's own screen capture, by the user's
  // keyboard setting (Windows).
  PrintKeptBySystemToolTip,
  PrintKeptBySystemMessage,
  // Said once, at the first entry into resident mode.
  OnlyX11Windows,
  KeysOnSway,
  KeysOnGnome,
  KeysOnKde,
  KeysOnOtherDesktop,
  // What the desktop's shortcut settings show for the two keys.
  ShortcutWholeScreen,
  ShortcutActiveWindow,
  // The shot counter could not be stored (%1: the file and the reason);
  // said once per run.
  CountNotStored,
  // The close left a read-only settings file as it is (%1: the file).
  SettingsReadOnly,
  // A save turned the Shift-JIS settings file %1 into UTF-8.
  SettingsNowUtf8,
  // Another program holds the command pipe %1 (Windows); tried again.
  CommandPipeTaken,
};

std::string ResidentTextOf(UserLanguage language, ResidentText text,
                           const std::vector<std::string>& args = {});

}  // namespace velnor
