#pragma once
// Windows only: the program keeps paths and texts in UTF-8 with "/" between
// folders; the wide-character calls of the system get UTF-16 at the call.

#include <string>
#include <string_view>

namespace velnor {

// UTF-8 to UTF-16 (an invalid sequence becomes U+FFFD).
std::wstring WideFromUtf8(std::string_view text);
// UTF-16 to UTF-8.
std::string Utf8FromWide(std::wstring_view text);
// A path the system handed over, in the program's spelling: UTF-8, "/".
std::string PathFromWide(std::wstring_view path);
// A path of the program's as Windows users read it: "\" between folders.
std::string ShownPath(std::string path);
// The errno value for a Win32 error code (EIO where none fits), so that
// reasons read the same on every system.
int ErrnoFromSystemError(unsigned long error);
// The exclusive lock that marks a file as being written (a byte far past
// any file's end, so that it never stands in the way of reading the file);
// false when another handle holds it. `handle` is a file HANDLE.
bool TryLockAsWriter(void* handle);
// Sets errno from GetLastError() and returns false, for failure paths.
bool FailWithLastError();
// The same for a call on `path`: where the system says the path is not
// there but one of its names is longer than a file name may be (255 UTF-16
// units), the reason is that the name is too long.
bool FailWithLastErrorFor(const std::string& path);

}  // namespace velnor
