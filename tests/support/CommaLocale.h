#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dravik::test {

// Makes a real locale whose decimal separator is "," the environment's (LC_ALL) while
// the object lives, and puts the old environment back when it goes: de_DE.UTF-8 when the
// system has it, else one built once per test program with localedef from the system's
// locale sources into a temporary folder that LOCPATH names. When neither works,
// Available() is false and Reason() says why, for the test to skip with.
//
// Programs started meanwhile inherit the locale. glibc's newlocale never frees its copy
// of LOCPATH, so the leak check is paused here and told to pass over that one leak in
// the programs started.
class CommaLocale {
 public:
  CommaLocale();
  ~CommaLocale();
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  bool Available() const { return reason_.empty(); }
  const std::string& Reason() const { return reason_; }

  static constexpr const char* kName = "de_DE.UTF-8";

 private:
  void Set(const char* name, const std::string& value);

  std::string reason_;
  [[maybe_unused]] bool leakCheckPaused_ = false;
  // The variables changed, each with its old value (nullopt: it was unset).
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace dravik::test
