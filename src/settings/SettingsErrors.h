#pragma once
// Errors of the settings store. Each carries one fixed message; they reach
// the program-wide error handler, which ends the program. Both settings file
// errors also name the file and the system's reason, which the error
// handler shows on a line of their own.

#include <cerrno>
#include <string>

#include "common/Errors.h"

namespace velnor {

// setting.ini exists but could not be read, or is no regular file (a
// folder, a FIFO, a device). The program then never writes over it.
// SystemError is the errno value the system gave; 0 when the file was
// refused for its kind.
class ESettingsReadError : public VelnorError {
 public:
  ESettingsReadError(const std::string& path, int systemError)
      : VelnorError("設定ファイル " + path + " を読み込めません"),
        Path(path),
        SystemError(systemError) {}
  std::string Path;
  int SystemError;
};

// setting.ini could not be replaced; the file on disk is as it was.
// SystemError is the errno value the system gave, 0 when there was none;
// a `reason` already worded may stand in for it.
class ESettingsWriteError : public VelnorError {
 public:
  ESettingsWriteError(const std::string& path, int systemError)
      : VelnorError("設定ファイル " + path + " に書き込めません"),
        Path(path),
        SystemError(systemError) {}
  explicit ESettingsWriteError(const std::string& path, const std::string& reason = {})
      : VelnorError("設定ファイル " + path + " に書き込めません" +
                    (reason.empty() ? std::string() : " (" + reason + ")")),
        Path(path),
        Reason(reason) {}
  std::string Path;
  int SystemError = 0;
  std::string Reason;
};

// setting.ini is there, but this user may not write it (its permissions, or
// the read-only attribute): whoever made it so keeps the settings as they
// are, and it is not replaced.
class ESettingsReadOnly : public ESettingsWriteError {
 public:
  explicit ESettingsReadOnly(const std::string& path) : ESettingsWriteError(path, EACCES) {}
};

// The autostart entry could not be written although its folder is usable.
class EAutostartWriteError : public VelnorError {
 public:
  explicit EAutostartWriteError(const std::string& path)
      : VelnorError("自動起動の登録 " + path + " に書き込めません") {}
};

}  // namespace velnor
