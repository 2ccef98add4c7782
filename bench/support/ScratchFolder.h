#pragma once
// A temporary folder for benchmark output files, removed with everything in
// it when the object goes. InMemory puts it on a tmpfs (/dev/shm) so a
// writer's own cost is measured without the disk; OnDisk puts it under
// $TMPDIR (or /var/tmp) to include the file system.

#include <string>

namespace velnor::bench {

class ScratchFolder {
 public:
  enum class Place { InMemory, OnDisk };
  explicit ScratchFolder(Place place);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace velnor::bench
