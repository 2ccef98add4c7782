/*
 * Chooses Japanese when the primary language of the user's default interface language is Japanese,
 * and English otherwise.
 */
#include <windows.h>

#include "common/UserLanguage.h"

namespace velnor {

UserLanguage UserUiLanguage() {
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? UserLanguage::Japanese
                                                                    : UserLanguage::English;
}

}  // namespace velnor
