#pragma once
// The per-user single-instance lock: an exclusive flock on a lock file in a
// folder only the user can write. The kernel drops the lock when the holding
// process ends, crash included, so a stale file never blocks the next start.

#include <string>

namespace velnor {

class InstanceLock {
 public:
  enum class Result {
    Acquired,     // this process is the one copy
    Busy,         // another process holds the lock
    Unavailable,  // no lock file can be made here (no folder, read-only,
                  // full): the program runs without the guard
    Untrusted,    // something that is not the user's own regular file is at
                  // the path, or the folder is not the user's private one:
                  // whoever put it there could take the guard away, so the
                  // program must not start
  };

  // The user's private folder for the lock and the command socket:
  // .cache/VelnorTOOL in the home folder that the password database gives
  // the effective user. It is the same for every start of one user, whatever
  // XDG_RUNTIME_DIR, HOME or XDG_CACHE_HOME say, so that a copy started from
  // a login session and one started from su, cron or a bare terminal meet
  // at one lock. Only VELNORTOOL_GUARD_DIR (an absolute path) names another
  // folder, for a session kept apart on purpose, such as a test's. Empty
  // when no home folder can be found. TryAcquire creates it (0700).
  static std::string RuntimeFolder();
  static constexpr const char* kFolderVariable = "VELNORTOOL_GUARD_DIR";

  // RuntimeFolder()/VelnoreTool.lock; empty when the folder is.
  static std::string DefaultPath();

  explicit InstanceLock(std::string path = DefaultPath());
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock without waiting. A missing folder is created for the user
  // alone. The descriptor stays open (and the lock held) until this object
  // is destroyed; it is not inherited by programs this process starts.
  Result TryAcquire();

  const std::string& Path() const { return path_; }
  // Why the last TryAcquire gave Unavailable or Untrusted, for the message.
  const std::string& Problem() const { return problem_; }

 private:
  Result Refuse(Result result, std::string problem);

  std::string path_;
  std::string problem_;
  int fd_ = -1;
};

}  // namespace velnor
