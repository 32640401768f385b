#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace dravik::test {

// A fresh folder under the system's temporary folder, removed with everything in it
// when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder, without a trailing separator.
  const std::string& Folder() const { return folder_; }
  // The full path of a name in the folder, joined with the platform's separator.
  std::string Path(std::string_view name) const;
  // Writes the bytes to the named file (creating folders on the way); returns its path.
  std::string Write(std::string_view name, std::string_view bytes) const;
  // The bytes of the named file; throws when it cannot be read.
  std::string Read(std::string_view name) const;
  // True when a file or folder of that name exists.
  bool Exists(std::string_view name) const;

 private:
  std::string folder_;
};

// A std::filesystem path from the UTF-8 text the program's paths are, and back.
std::filesystem::path FsPath(std::string_view utf8);
std::string Utf8Path(const std::filesystem::path& path);

// The path with the platform's folder separator in place of each "/": what a path the
// program builds from its parts looks like (backslashes on Windows).
std::string NativePath(std::string path);

// Whether names that differ only in case are one name (Windows): a lookup there keeps the
// name it was asked for rather than the one on disk.
#if defined(_WIN32)
inline constexpr bool kNamesIgnoreCase = true;
#else
inline constexpr bool kNamesIgnoreCase = false;
#endif

}  // namespace dravik::test
