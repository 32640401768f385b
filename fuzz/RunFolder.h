#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace dravik::fuzz {

// A folder of this run under the temporary folder, made at the first call and removed
// with everything in it when the program ends.
inline const std::string& RunFolder() {
  static const std::string& folder = *[] {
    namespace fs = std::filesystem;
    auto* pattern =
        new std::string(fs::absolute(fs::temp_directory_path()).string() + "/dravik-fuzz-XXXXXX");
    if (::mkdtemp(pattern->data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(RunFolder(), ec);
    });
    return pattern;
  }();
  return folder;
}

}  // namespace dravik::fuzz
