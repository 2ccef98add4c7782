#pragma once
// The system's reason for a failure (an errno value), worded for one of the
// program's two languages. Every message that ends in ": REASON" gets its
// reason here, so that the reason reads in the message's own language and
// in UTF-8 like the rest of the line, whatever the process's locale is.

#include <string>

#include "common/UserLanguage.h"

namespace velnor {

// The C library's text for `errorNumber` ("Permission denied"), empty for 0.
// English is the untranslated text. Japanese is the C library's Japanese
// translation, as `ls` prints it under a Japanese locale: from the user's
// own locale when it is a Japanese one, else from ja_JP.UTF-8; English when
// neither locale exists or the system has no translation (the libc-l10n
// package holds them). Safe from any thread; it does not touch the
// process's locale.
std::string SystemReason(int errorNumber, UserLanguage language);

}  // namespace velnor
