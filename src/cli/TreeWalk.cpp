#include "cli/TreeWalk.h"

#include <algorithm>

#include "platform/Files.h"

namespace dravik {
namespace {

FolderKey KeyOf(const PathStatus& status) {
  return {status.key.volume, status.key.file};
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
  const PathStatus status = LookUpPath(folder);
  if (status.kind == PathKind::Missing || status.kind == PathKind::Unreadable) {
    return {};
  }
  return KeyOf(status);
}

TreeWalk::TreeWalk(std::vector<std::string> operands) : operands_(std::move(operands)) {}

bool TreeWalk::OnStack(const FolderKey& key) const {
  return std::any_of(stack_.begin(), stack_.end(), [&](const Level& l) { return l.key == key; });
}

bool TreeWalk::Enter(std::string folder, FolderKey key, WalkItem& item) {
  std::vector<FolderEntry> entries;
  std::string reason;
  if (!ListFolder(folder, entries, reason)) {
    item = {WalkItem::Kind::Unreadable, folder, {}, "cannot read the folder: " + reason};
    return false;
  }
  Level level;
  for (FolderEntry& entry : entries) {
    // Most files are shape files, textures and sounds: no need to look at them closer.
    if (entry.plainFile && !IsVehicleName(entry.name)) {
      continue;
    }
    level.names.push_back(std::move(entry.name));
  }
  std::sort(level.names.begin(), level.names.end());
  if (folder.empty() || !IsFolderSeparator(folder.back())) {
    folder += FolderSeparator();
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
      const PathStatus status = LookUpPath(operand);
      if (status.kind == PathKind::Folder) {
        if (!Enter(operand, KeyOf(status), item)) {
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
    const PathStatus status = LookUpPath(path);
    // A link to nothing is no vehicle; anything else that cannot be looked at is told.
    if (status.kind == PathKind::Missing) {
      continue;
    }
    if (status.kind == PathKind::Unreadable) {
      item = {WalkItem::Kind::Unreadable, std::move(path), level.key, status.reason};
      return true;
    }
    if (status.kind == PathKind::Folder) {
      const FolderKey key = KeyOf(status);
      if (OnStack(key)) {
        continue;
      }
      if (!Enter(std::move(path), key, item)) {
        return true;
      }
      continue;
    }
    if (status.kind == PathKind::File && IsVehicleName(name)) {
      item = {WalkItem::Kind::Vehicle, std::move(path), level.key, {}};
      return true;
    }
  }
}

}  // namespace dravik
