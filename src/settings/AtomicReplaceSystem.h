#pragma once
// The system's part of ReplaceFileAtomically. Failures set errno.

#include <functional>
#include <string>
#include <string_view>

namespace velnor::atomic_replace {

// The file a save of `path` must replace: `path` itself, or, when it is a
// symbolic link (as dotfile managers keep them), the file at the end of its
// chain of links, a relative target taken from the folder of the link that
// names it. A dangling link gives the path it points to, so that the save
// creates the file there when its folder exists. Empty, with errno set, for
// a chain that loops or cannot be read.
std::string ReplacedFile(const std::string& path);
// The running process's number, for temporary names.
unsigned long ProcessNumber();
// Creates a temporary file (the first of temporaryName(0), (1), ... that
// is free) beside `replaced`, locked until the rename, with the mode of
// the file it replaces; writes `content`, flushes it to disk and renames it
// over `replaced`. False (errno set, no temporary file left) on failure.
bool WriteAndRename(const std::string& replaced, std::string_view content,
                    const std::function<std::string(unsigned attempt)>& temporaryName);
// Whether the file `replaced` exists and its permissions or attributes
// refuse this user writing to it.
bool WriteProtected(const std::string& replaced);
// Makes a rename in `folder` durable where the system can.
void SyncFolder(const std::string& folder);

}  // namespace velnor::atomic_replace
