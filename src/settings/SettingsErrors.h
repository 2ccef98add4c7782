#pragma once
// Errors of the settings store. Each carries one fixed message; at close
// they reach the program-wide error handler, which ends the program.

#include <string>

#include "common/Errors.h"

namespace velnor {

// setting.ini could not be replaced; the file on disk is as it was.
class ESettingsWriteError : public VelnorError {
 public:
  explicit ESettingsWriteError(const std::string& path)
      : VelnorError("設定ファイル " + path + " に書き込めません") {}
};

// The autostart entry could not be written although its folder is usable.
class EAutostartWriteError : public VelnorError {
 public:
  explicit EAutostartWriteError(const std::string& path)
      : VelnorError("自動起動の登録 " + path + " に書き込めません") {}
};

}  // namespace velnor
