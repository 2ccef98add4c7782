#pragma once
// Errors of the settings store. Each carries one fixed message; at close
// they reach the program-wide error handler, which ends the program.

#include <string>

#include "common/Errors.h"

namespace velnor {

// setting.ini could not be replaced; the file on disk is as it was.
// `reason`, the system's word for the failure, follows the message when set.
class ESettingsWriteError : public VelnorError {
 public:
  explicit ESettingsWriteError(const std::string& path, const std::string& reason = {})
      : VelnorError("設定ファイル " + path + " に書き込めません" +
                    (reason.empty() ? std::string() : " (" + reason + ")")) {}
};

// The autostart entry could not be written although its folder is usable.
class EAutostartWriteError : public VelnorError {
 public:
  explicit EAutostartWriteError(const std::string& path)
      : VelnorError("自動起動の登録 " + path + " に書き込めません") {}
};

}  // namespace velnor
