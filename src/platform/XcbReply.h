#pragma once
// Ownership of what libxcb hands back with malloc: replies, errors and the
// keycode lists of the key symbol table. Every one is freed by its holder,
// also when an exception passes.

#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>

namespace velnor {

struct XcbFree {
  void operator()(void* pointer) const { std::free(pointer); }
};

template <typename T>
using XcbReply = std::unique_ptr<T, XcbFree>;

using XcbError = XcbReply<xcb_generic_error_t>;

// Takes ownership of a reply (null when the request failed); the error that
// the reply call stored in *error, if any, is freed at once because callers
// only need to know that it failed. The error comes by address: the reply
// call in the same argument list fills it in, and only the body runs after it.
template <typename T>
XcbReply<T> TakeReply(T* reply, xcb_generic_error_t** error) {
  if (error != nullptr) {
    XcbError dropped(*error);
    *error = nullptr;
  }
  return XcbReply<T>(reply);
}

}  // namespace velnor
