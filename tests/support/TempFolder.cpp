/*
 * Gives a test a folder of its own and the means to write, read and look up files in it. Path
 * joins names as UTF-8 text, and FsPath turns the result into a filesystem path just before the
 * disk is touched. Write and Read throw on failure, while the destructor passes over errors,
 * because throwing there would end the program.
 */
#include "support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "platform/Files.h"

namespace dravik::test {

namespace fs = std::filesystem;

// Paths are UTF-8 in the program; std::filesystem takes them as UTF-8 only through u8.
fs::path FsPath(std::string_view utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Path(const fs::path& path) {
  const std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
}

TempFolder::TempFolder() {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path p =
        fs::temp_directory_path() / ("dravik-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::error_code ec;
    // True only when this call made the folder. A name already taken gives false, so another
    // random name is tried and two objects never share a folder.
    if (fs::create_directory(p, ec)) {
      folder_ = Utf8Path(p);
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // Tests may leave read-only folders behind; make them writable so removal succeeds.
  for (auto it = fs::recursive_directory_iterator(FsPath(folder_), ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(FsPath(folder_), ec);
}

std::string TempFolder::Path(std::string_view name) const {
  return folder_ + FolderSeparator() + std::string(name);
}

std::string TempFolder::Write(std::string_view name, std::string_view bytes) const {
  const std::string path = Path(name);
  // The name may hold folders: for "a/b.txt" the folder "a" is made first.
  fs::create_directories(FsPath(path).parent_path());
  // Binary mode keeps line ends as given on Windows; an older file of that name is replaced.
  std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    throw std::runtime_error("cannot write " + path);
  }
  return path;
}

std::string TempFolder::Read(std::string_view name) const {
  const std::string path = Path(name);
  std::ifstream in(FsPath(path), std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + path);
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempFolder::Exists(std::string_view name) const {
  std::error_code ec;
  // The link itself is looked at, not its target, so a dangling link counts as existing. An error
  // gives false.
  return fs::exists(fs::symlink_status(FsPath(Path(name)), ec));
}

std::string NativePath(std::string path) {
#if defined(_WIN32)
  for (char& c : path) {
    if (c == '/') {
      c = '\\';
    }
  }
#endif
  return path;
}

}  // namespace dravik::test
