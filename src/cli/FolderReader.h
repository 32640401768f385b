#pragma once

#include <string>
#include <vector>

#include "cli/TreeWalk.h"

namespace dravik {

// The operating system's side of a walk: the names in a folder, and what a path is.

// One name in a folder; `plainFile` when the listing already tells that it is a file and
// no link, so there is nothing more to look up.
struct FolderName {
  std::string name;
  bool plainFile = false;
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
