#pragma once
// Removing the temporary files that writers killed before their rename left
// behind (kill -9, a power cut). A writer creates its temporary file beside
// the target, holds an flock on it until the rename, and writes to it; so a
// file under a writer's temporary name that no one holds and no one has
// written to for a minute is a leftover.

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace velnor {

// Removes from `folder` every leftover that `isTemporaryName` recognises by
// its name (and `startsLikeOurs`, when given, by its first bytes, up to 16):
// only a regular file (never a link), owned by this user, untouched for more
// than a minute (which covers the instant between a writer's create and its
// lock, and a file system without locks), on which an exclusive flock can
// be taken at once. One pass over the folder; best effort, so what cannot
// be checked stays. Returns when a file kept only for its age becomes old
// enough to go (0 when none was kept for that).
std::time_t RemoveStaleTemporaries(
    const std::string& folder, const std::function<bool(std::string_view name)>& isTemporaryName,
    const std::function<bool(std::string_view head)>& startsLikeOurs = nullptr);

// How long a leftover stays untouched before it is taken for one.
inline constexpr std::time_t kStaleTemporaryAge = 60;

}  // namespace velnor
