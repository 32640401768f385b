#pragma once

#include <stdexcept>
#include <string>

namespace dravik {

// A file could not be opened, created, read or written. The message names the file.
class FileError : public std::runtime_error {
 public:
  explicit FileError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace dravik
