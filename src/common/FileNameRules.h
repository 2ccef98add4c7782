#pragma once
// What a file name may hold on this system. The name text from the settings
// file reaches file names unchecked by the settings window's key filter, so
// a shot checks its name against these rules before it makes a file.

namespace velnor {

// Whether the byte `c` (of a UTF-8 name) may not stand in one file name
// here: a folder separator, or a character the file system refuses or
// reads as something else. Linux: "/" and NUL. Windows: \ / : * ? " < > |
// and the control characters (":" would name a hidden stream of another
// file). Every other byte, those of multibyte characters included, is
// allowed: an unusual name is the user's choice.
bool IsRefusedInFileName(char c);

}  // namespace velnor
