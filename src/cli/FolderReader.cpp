/*
 * Lists folders and looks up paths through POSIX calls; on Windows it compiles to nothing.
 * ReadFolder takes the kind of a name from the listing where it can, and names left Unknown, such
 * as links, need LookAt, which follows links.
 */
#include "cli/FolderReader.h"

#if !defined(_WIN32)

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace dravik {

// Names are appended to what the vector holds, and those read before an error stay in it.
bool ReadFolder(const std::string& folder, std::vector<FolderName>& names, std::string& reason) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    reason = std::strerror(errno);
    return false;
  }
  // readdir returns null both at the end and on an error; only errno, cleared beforehand, tells
  // them apart.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
      continue;
    }
    FolderName n{name, FolderName::Kind::Unknown, 0};
    if (entry->d_type == DT_REG) {
      n.kind = FolderName::Kind::File;
    } else if (entry->d_type == DT_DIR) {
      n.kind = FolderName::Kind::Folder;
      n.inode = static_cast<std::uint64_t>(entry->d_ino);
    }
    names.push_back(std::move(n));
  }
  // Saved first, as closedir may change errno.
  const int error = errno;
  ::closedir(dir);
  if (error != 0) {
    reason = std::strerror(error);
    return false;
  }
  return true;
}

PathInfo LookAt(const std::string& path) {
  PathInfo info;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int error = errno;
    // A link to nothing, or links that go round, name nothing.
    if (error == ENOENT || error == ELOOP || error == ENOTDIR) {
      info.kind = PathInfo::Kind::Missing;
    } else {
      info.kind = PathInfo::Kind::Unreadable;
      info.reason = std::strerror(error);
    }
    return info;
  }
  if (S_ISDIR(st.st_mode)) {
    info.kind = PathInfo::Kind::Folder;
    // Device and inode together identify the folder, whichever path led to it.
    info.key = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  } else {
    info.kind = S_ISREG(st.st_mode) ? PathInfo::Kind::File : PathInfo::Kind::Other;
  }
  return info;
}

}  // namespace dravik

#endif  // !_WIN32
