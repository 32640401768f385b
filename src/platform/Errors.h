#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace dravik {

// A file could not be opened, created, read or written. The message names the file; the
// reason, where the system told one, says why in a few words ("no such file",
// "permission denied", "is a folder").
class FileError : public std::runtime_error {
 public:
  explicit FileError(const std::string& message, std::string reason = {})
      : std::runtime_error(message), reason_(std::move(reason)) {}
  const std::string& Reason() const { return reason_; }

 private:
  std::string reason_;
};

}  // namespace dravik
