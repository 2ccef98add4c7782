#pragma once
// The system's part of OutputFile: creating, locking, writing, naming and
// removing its files. Every function that fails sets errno, so that the
// shared part reports the same reasons on every system. Descriptors are C
// library descriptors on every system (on Windows over the file's handle).

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/ByteStream.h"

namespace velnor::output_file {

// What the folder of a path allows: the longest name in bytes and the
// longest path the system takes.
struct NameLimits {
  std::size_t name;
  std::size_t path;
};

// A random word for temporary names (the clock and the process where the
// system has no randomness to give yet).
std::uint64_t RandomWord();
// The limits of `folder` ("." for the current folder).
NameLimits LimitsFor(const std::string& folder);
// 0 when `path` is a regular file or nothing; else the reason a shot that
// replaces files refuses it (EISDIR for a folder, EEXIST for anything else).
int ReplaceRefusal(const std::string& path);
// Whether something has the name `path` (not following a final link);
// false when there is nothing or the system cannot tell.
bool NameTaken(const std::string& path);
// Creates `path` exclusively (never through a symbolic link) and marks it
// as being written with an exclusive lock; -1 on failure.
int CreateLocked(const std::string& path);
// Writes every piece or throws EWriteError.
void WriteAll(int fd, const ByteStream::Piece* pieces, std::size_t count);
// Closes `fd` (a failing close throws EWriteError) and returns a descriptor
// that keeps the lock until the file has its name; CloseLockHolder ends it.
int CloseKeepingLock(int fd);
void CloseLockHolder(int holder);
void CloseQuietly(int fd);
// Gives `from` the name `to`, replacing what had it.
bool Rename(const std::string& from, const std::string& to);
// Gives `from` the name `to` unless `to` exists; errno EEXIST when it does.
// One step, so two shots can never both take one name.
bool MoveWithoutReplacing(const std::string& from, const std::string& to);
void Remove(const std::string& path);

}  // namespace velnor::output_file
