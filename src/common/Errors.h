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

// A writer could not create its output file.
class EFCreateError : public VelnorError {
 public:
  explicit EFCreateError(const std::string& path)
      : VelnorError("ファイル " + path + " を作成できません") {}
};

// A write took fewer bytes than it was handed (full disk, I/O error).
class EWriteError : public VelnorError {
 public:
  EWriteError() : VelnorError("ストリームへの書き込みエラー") {}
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

// A text that should hold an integer does not.
class EConvertError : public VelnorError {
 public:
  explicit EConvertError(const std::string& text)
      : VelnorError("'" + text + "' is not a valid integer value") {}
};

}  // namespace velnor
