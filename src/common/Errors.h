#pragma once
// The program's errors. Each is an exception that carries one fixed message;
// the capture job swallows them, everything else ends up in the program-wide
// error handler.

#include <stdexcept>
#include <string>

namespace velnor {

class VelnorError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A writer could not create its output file. Path is the file that could
// not be made; SystemError is the errno value the system gave as the
// reason, 0 when there was none (a name the program refused itself); the
// one-shot tool prints it.
class EFCreateError : public VelnorError {
 public:
  explicit EFCreateError(const std::string& path, int systemError = 0)
      : VelnorError("ファイル " + path + " を作成できません"),
        Path(path),
        SystemError(systemError) {}
  std::string Path;
  int SystemError;
};

// The name text of the settings (counter or text naming) holds a character
// that no file name here may hold, so no shot can be named with it. Path is
// the name the shot would have had.
class EUnusableNameText : public VelnorError {
 public:
  EUnusableNameText(const std::string& nameText, const std::string& path)
      : VelnorError("ファイル名に使えない文字 " + nameText), NameText(nameText), Path(path) {}
  std::string NameText;
  std::string Path;
};

// A write took fewer bytes than it was handed (full disk, I/O error);
// SystemError as above.
class EWriteError : public VelnorError {
 public:
  explicit EWriteError(int systemError = 0)
      : VelnorError("ストリームへの書き込みエラー"), SystemError(systemError) {}
  int SystemError;
};

// The pixel rows of a bitmap could not be produced.
class EOutOfResources : public VelnorError {
 public:
  EOutOfResources() : VelnorError("システム リソースが足りません") {}
};

// The in-memory stream could not grow.
class EMemoryStreamError : public VelnorError {
 public:
  EMemoryStreamError() : VelnorError("メモリストリームの拡大中にメモリが足りなくなりました") {}
};

// The desktop portal named a picture file that is not the user's own
// regular file with one name; it was left alone. Path: that file.
class EUntrustedPicture : public VelnorError {
 public:
  explicit EUntrustedPicture(const std::string& path)
      : VelnorError("The desktop portal's picture " + path + " is not this user's own file"),
        Path(path) {}
  std::string Path;
};

// A text that should hold an integer does not.
class EConvertError : public VelnorError {
 public:
  explicit EConvertError(const std::string& text)
      : VelnorError("'" + text + "' is not a valid integer value") {}
};

}  // namespace velnor
