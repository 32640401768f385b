#pragma once

#include <stdexcept>
#include <string>

namespace dravik {

// The program's error: one message for the user.
class ProgramError : public std::runtime_error {
 public:
  explicit ProgramError(const std::string& message) : std::runtime_error(message) {}
};

// Raises the program's error.
[[noreturn]] inline void Fail(const std::string& message) {
  throw ProgramError(message);
}

}  // namespace dravik
