/*
 * Creates a uniquely named folder under a base picked by place, and removes it with all its
 * contents on destruction.
 */
#include "support/ScratchFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace velnor::bench {

namespace {

std::string BaseFor(ScratchFolder::Place place) {
  // InMemory falls back to the OnDisk choice when /dev/shm is not a directory.
  if (place == ScratchFolder::Place::InMemory && std::filesystem::is_directory("/dev/shm"))
    return "/dev/shm";
  const char* tmp = std::getenv("TMPDIR");
  if (tmp != nullptr && *tmp != '\0') return tmp;
  return "/var/tmp";  // survives reboots, so it is a real disk on most systems
}

}  // namespace

ScratchFolder::ScratchFolder(Place place) {
  std::string pattern = BaseFor(place) + "/velnor-bench-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot create a folder in " + BaseFor(place));
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // Removal errors go into an error_code and are dropped, so the destructor never throws.
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace velnor::bench
