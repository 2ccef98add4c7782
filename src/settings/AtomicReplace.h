#pragma once
// Replacing a small file in one step, so that a crash, a full disk or a
// read-only folder never leaves a half-written settings file behind.

#include <string>
#include <string_view>

namespace velnor {

// Writes `content` to a new file beside `path`, flushes it to disk and
// renames it over `path`. An existing file keeps its permission bits; a new
// one gets 0666 under the umask. Returns false (errno set, nothing at `path`
// changed, no temporary file left) when any step fails. A save that lands
// also removes the temporary files of earlier saves that were killed before
// their rename (this user's, unlocked, untouched for a minute).
//
// When `path` is a symbolic link, the link stays and the file it leads to
// (through any chain of links) is replaced the same way, from its own
// folder; a dangling link gets its file created when that file's folder
// exists.
bool ReplaceFileAtomically(const std::string& path, std::string_view content);

// Whether the file at `path` (through links) is there and says that this
// user may not write it: its permissions (Linux) or its read-only
// attribute (Windows). A replace does not ask the file, only its folder, so
// a caller that honours the user's protection asks this first.
bool IsWriteProtected(const std::string& path);

}  // namespace velnor
