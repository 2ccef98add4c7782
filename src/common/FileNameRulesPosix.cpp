/*
 * Linux refuses only the folder separator and NUL in one file name.
 */
#include "common/FileNameRules.h"

namespace velnor {

bool IsRefusedInFileName(char c) { return c == '/' || c == '\0'; }

}  // namespace velnor
