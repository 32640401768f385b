#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

#include "platform/Files.h"

namespace dravik {

// A std::filesystem path as the UTF-8 text the platform layer takes.
inline std::string PathUtf8(const std::filesystem::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

inline std::filesystem::path PathFromUtf8(std::string_view s) {
  return std::filesystem::path(std::u8string(s.begin(), s.end()));
}

// A fresh empty folder per test, removed afterwards; the current folder is put back.
class TestFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::filesystem::current_path();
    std::random_device rd;
    root_ = std::filesystem::temp_directory_path() /
            ("dravik-platform-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(root_);
  }
  void TearDown() override {
    std::filesystem::current_path(saved_);
    std::error_code ec;
    // Read-only files must be writable again before they can go on Windows.
    for (const auto& e : std::filesystem::recursive_directory_iterator(root_, ec)) {
      std::filesystem::permissions(e.path(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(root_, ec);
  }

  // The folder with the platform's separator at its end.
  std::string Folder() const { return PathUtf8(root_) + FolderSeparator(); }
  // A name in the folder.
  std::string At(std::string_view name) const { return Folder() + std::string(name); }
  std::filesystem::path PathOf(std::string_view name) const { return root_ / PathFromUtf8(name); }

  // Fixtures are written and read with the standard library, not with the code under test.
  void Put(std::string_view name, std::string_view bytes) const {
    std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << name;
  }
  std::string Get(std::string_view name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Has(std::string_view name) const { return std::filesystem::exists(PathOf(name)); }
  std::size_t EntryCount() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(root_),
                                                  std::filesystem::directory_iterator()));
  }

  std::filesystem::path root_;

 private:
  std::filesystem::path saved_;
};

}  // namespace dravik
