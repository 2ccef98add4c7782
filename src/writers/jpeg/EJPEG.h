#pragma once
// An error the JPEG library raised while encoding, by its message code.

#include <string>

#include "common/Errors.h"

namespace velnor {

class EJPEG : public VelnorError {
 public:
  explicit EJPEG(int messageCode)
      : VelnorError("JPEG エラー #" + std::to_string(messageCode)), messageCode_(messageCode) {}
  int MessageCode() const { return messageCode_; }

 private:
  int messageCode_;
};

}  // namespace velnor
