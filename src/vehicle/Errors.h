#pragma once

#include <stdexcept>
#include <exception>
#include <string>
#include <utility>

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

// A pair that could not be read: the program's error with its message, and the cause
// beneath it in plain words ("Loco.sd: no such file (WagonShape names Loco.s)"); the
// cause is "" where nothing more is known.
class ReadError : public ProgramError {
 public:
  ReadError(const std::string& message, std::string cause)
      : ProgramError(message), cause_(std::move(cause)) {}
  const std::string& Cause() const { return cause_; }

 private:
  std::string cause_;
};

// The cause of a failure, when it is a ReadError; "" otherwise.
inline std::string CauseOf(const std::exception& error) {
  const auto* read = dynamic_cast<const ReadError*>(&error);
  return read != nullptr ? read->Cause() : std::string();
}

}  // namespace dravik
