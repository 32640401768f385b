#include "cli/TreeWalk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/Files.h"

namespace dravik {
namespace {

FolderKey KeyOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::string Reason(int error) {
  return std::strerror(error);
}

bool EndsWithIgnoringCase(std::string_view name, std::string_view tail) {
  if (name.size() < tail.size()) {
    return false;
  }
  name.remove_prefix(name.size() - tail.size());
  for (std::size_t i = 0; i < tail.size(); ++i) {
    char c = name[i];
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
    if (c != tail[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool IsVehicleName(std::string_view name) {
  return EndsWithIgnoringCase(name, ".eng") || EndsWithIgnoringCase(name, ".wag");
}

FolderKey FolderKeyOfFile(const std::string& path) {
  std::string folder = FolderPart(path);
  if (folder.empty()) {
    folder = ".";
  }
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) {
    return {};
  }
  return KeyOf(st);
}

TreeWalk::TreeWalk(std::vector<std::string> operands) : operands_(std::move(operands)) {}

bool TreeWalk::OnStack(const FolderKey& key) const {
  return std::any_of(stack_.begin(), stack_.end(), [&](const Level& l) { return l.key == key; });
}

bool TreeWalk::Enter(std::string folder, FolderKey key, WalkItem& item) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    item = {WalkItem::Kind::Unreadable, folder, {}, "cannot read the folder: " + Reason(errno)};
    return false;
  }
  Level level;
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
      continue;
    }
    // Most files are shape files, textures and sounds: no need to look at them closer.
    if (entry->d_type == DT_REG && !IsVehicleName(name)) {
      continue;
    }
    level.names.emplace_back(name);
  }
  const int error = errno;
  ::closedir(dir);
  if (error != 0) {
    item = {WalkItem::Kind::Unreadable, folder, {}, "cannot read the folder: " + Reason(error)};
    return false;
  }
  std::sort(level.names.begin(), level.names.end());
  if (folder.empty() || !IsFolderSeparator(folder.back())) {
    folder += '/';
  }
  level.folder = std::move(folder);
  level.key = key;
  stack_.push_back(std::move(level));
  return true;
}

bool TreeWalk::Next(WalkItem& item) {
  for (;;) {
    if (stack_.empty()) {
      if (nextOperand_ == operands_.size()) {
        return false;
      }
      const std::string& operand = operands_[nextOperand_++];
      struct stat st {};
      if (::stat(operand.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        if (!Enter(operand, KeyOf(st), item)) {
          return true;
        }
        continue;
      }
      // Anything else is opened as the window would open it, and fails as it would.
      item = {WalkItem::Kind::Vehicle, operand, FolderKeyOfFile(operand), {}};
      return true;
    }

    Level& level = stack_.back();
    if (level.next == level.names.size()) {
      stack_.pop_back();
      continue;
    }
    const std::string& name = level.names[level.next++];
    std::string path = level.folder + name;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      const int error = errno;
      // A link to nothing is no vehicle; anything else that cannot be looked at is told.
      if (error == ENOENT || error == ELOOP) {
        continue;
      }
      item = {WalkItem::Kind::Unreadable, std::move(path), level.key, Reason(error)};
      return true;
    }
    if (S_ISDIR(st.st_mode)) {
      const FolderKey key = KeyOf(st);
      if (OnStack(key)) {
        continue;
      }
      if (!Enter(std::move(path), key, item)) {
        return true;
      }
      continue;
    }
    if (S_ISREG(st.st_mode) && IsVehicleName(name)) {
      item = {WalkItem::Kind::Vehicle, std::move(path), level.key, {}};
      return true;
    }
  }
}

}  // namespace dravik
