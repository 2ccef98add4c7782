#pragma once
// The guard against a second copy: the named mutex "VelnoreTool", taken at
// the start and held until the process ends, and the warning a second start
// shows before it ends.

#include "common/UserLanguage.h"

namespace velnor {

class SingleInstance {
 public:
  enum class Result {
    Acquired,     // this copy holds the name
    Busy,         // another copy holds it
    Unavailable,  // no mutex could be made: the program runs without the guard
  };

  SingleInstance() = default;
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  Result TryAcquire();
  // Lets the name go before the object ends.
  void Release();

 private:
  void* mutex_ = nullptr;  // HANDLE
};

// The name in the session's own namespace, the one the earlier Windows
// program used by default.
inline constexpr wchar_t kSingleInstanceName[] = L"Local\\VelnoreTool";

// The top-most warning of a second start, in `language`; returns when the
// user has closed it.
void ShowAlreadyRunning(UserLanguage language);

}  // namespace velnor
