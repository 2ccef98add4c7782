#pragma once
// Where an error that leaves a window's handler goes. An exception must not
// pass through the system's dispatch of a message back to the message loop,
// so each window procedure of the program catches what its handler threw
// and hands it here; the program's start sets the handler, which tells the
// user and ends the program. Without one (a test that drives a window
// alone), the error goes on to the caller as before.

#include <exception>
#include <functional>
#include <utility>

namespace velnor {

using UnexpectedErrorHandler = std::function<void(const std::exception_ptr&)>;

inline UnexpectedErrorHandler& UnexpectedErrorHandlerSlot() {
  static UnexpectedErrorHandler handler;
  return handler;
}

inline void SetUnexpectedErrorHandler(UnexpectedErrorHandler handler) {
  UnexpectedErrorHandlerSlot() = std::move(handler);
}

// Called in a catch block: the handler's business, or thrown on.
inline void ReportUnexpectedError() {
  const UnexpectedErrorHandler& handler = UnexpectedErrorHandlerSlot();
  if (!handler) throw;
  handler(std::current_exception());
}

}  // namespace velnor

namespace velnor {

// Runs a window procedure's handler; what it throws goes to the handler
// above, and the message's answer is then 0.
template <typename Handler>
auto Guarded(Handler handler) -> decltype(handler()) {
  try {
    return handler();
  } catch (...) {
    ReportUnexpectedError();
    return {};
  }
}

}  // namespace velnor
