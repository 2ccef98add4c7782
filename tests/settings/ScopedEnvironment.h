/*
 * Set and Unset each record a variable's value before changing it, and the destructor restores the
 * records newest first, so a variable changed twice in one test ends with the value it had before
 * the first change.
 */
#pragma once
// Sets environment variables for one test and puts the old values back.

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velnor::test {

class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        Put(it->first, *it->second);
      } else {
        Remove(it->first);
      }
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  void Set(const std::string& name, const std::string& value) {
    Save(name);
    Put(name, value);
  }
  void Unset(const std::string& name) {
    Save(name);
    Remove(name);
  }

 private:
#ifdef _WIN32
  static void Put(const std::string& name, const std::string& value) {
    ::_putenv_s(name.c_str(), value.c_str());
  }
  // An empty value removes the variable on Windows.
  static void Remove(const std::string& name) { ::_putenv_s(name.c_str(), ""); }
#else
  static void Put(const std::string& name, const std::string& value) {
    ::setenv(name.c_str(), value.c_str(), 1);
  }
  static void Remove(const std::string& name) { ::unsetenv(name.c_str()); }
#endif
  // Runs before every change, repeats for the same name included; an unset variable is kept as
  // nullopt, so the destructor removes it rather than setting it to an empty text.
  void Save(const std::string& name) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace velnor::test
