#pragma once

#include <cstddef>
#include <string>

namespace dravik::fuzz {

// While a watch stands on a thread, every path that thread hands to the C library's file
// calls must be the folder itself or a name directly inside it; any other path (a parent,
// a sibling, a relative path, a "." or ".." step) aborts the process as a finding.
class PathWatch {
 public:
  explicit PathWatch(std::string folder);
  ~PathWatch();
  PathWatch(const PathWatch&) = delete;
  PathWatch& operator=(const PathWatch&) = delete;

  // How many calls the watch has seen, so that a caller can tell that it works.
  std::size_t Calls() const;

  // Lets libFuzzer write its report of a finding ("crash-...", "timeout-", "leak-",
  // "oom-", "slow-unit-") under this prefix while a watch stands: a finding inside the
  // watched code is reported from there.
  static void AllowFindingsUnder(std::string prefix);

 private:
  std::string folder_;
  const std::string* previous_;
  std::size_t previousCalls_;
};

}  // namespace dravik::fuzz
