#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

namespace dravik {

// The operating system's side of a walk: the names in a folder, and what a path is.

// Which folder a file lies in, whatever path led there.
struct FolderKey {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  auto operator<=>(const FolderKey&) const = default;
};

// One name in a folder, with what the listing already tells of it: a plain file or a
// plain folder (no link) needs no further look-up.
struct FolderName {
  enum class Kind { Unknown, File, Folder };
  std::string name;
  Kind kind = Kind::Unknown;
  // For a folder: its file number on the listed folder's device, when the listing gives
  // it; 0 when not.
  std::uint64_t inode = 0;
};

// The names in the folder, in no order, without "." and "..". False, with the reason in
// words, when the folder cannot be read.
bool ReadFolder(const std::string& folder, std::vector<FolderName>& names, std::string& reason);

// What a path names, links followed.
struct PathInfo {
  enum class Kind { File, Folder, Other, Missing, Unreadable };
  Kind kind = Kind::Missing;
  FolderKey key;       // for a folder
  std::string reason;  // for Unreadable
};
PathInfo LookAt(const std::string& path);

}  // namespace dravik
