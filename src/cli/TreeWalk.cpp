#include "cli/TreeWalk.h"

#include <algorithm>

#include "platform/Ascii.h"
#include "platform/Files.h"
#include "vehicle/FilePair.h"
#include "vehicle/OpenRailsReading.h"

namespace dravik {

FileKey FolderKeyOfFile(const std::string& path) {
  std::string folder = FolderPart(path);
  if (folder.empty()) {
    folder = ".";
  }
  return LookUpPath(folder).key;
}

TreeWalk::TreeWalk(std::vector<std::string> operands) : operands_(std::move(operands)) {}

bool TreeWalk::OnStack(const FileKey& key) const {
  return std::any_of(stack_.begin(), stack_.end(), [&](const Level& l) { return l.key == key; });
}

TreeWalk::Listing TreeWalk::ReadListing(const std::string& folder) {
  Listing listing;
  listing.ok = ListFolder(folder, listing.names, listing.reason);
  return listing;
}

bool TreeWalk::TakeFolderToRead(std::string& folder) {
  // Enough to keep ahead of the threads that open the vehicles.
  constexpr std::size_t kAhead = 64;
  if (reading_.size() + read_.size() >= kAhead) {
    return false;
  }
  // In walk order: the rest of the deepest folder first, then of those above it.
  for (auto level = stack_.rbegin(); level != stack_.rend(); ++level) {
    level->nextToRead = std::max(level->nextToRead, level->next);
    while (level->nextToRead < level->entries.size()) {
      const Entry& e = level->entries[level->nextToRead++];
      // Only plain folders: what a link names is for the walk itself to find out.
      if (e.folderKey != FileKey{}) {
        folder = level->folder + e.name;
        reading_.insert(folder);
        return true;
      }
    }
  }
  return false;
}

void TreeWalk::GiveListing(const std::string& folder, Listing listing) {
  // A folder the walk has reached meanwhile was read by the walk itself.
  if (reading_.erase(folder) > 0) {
    read_.emplace(folder, std::move(listing));
  }
}

bool TreeWalk::Enter(std::string folder, FileKey key, WalkItem& item) {
  Listing listing;
  if (auto it = read_.find(folder); it != read_.end()) {
    listing = std::move(it->second);
    read_.erase(it);
  } else {
    reading_.erase(folder);
    listing = ReadListing(folder);
  }
  if (!listing.ok) {
    item = {WalkItem::Kind::Unreadable,
            folder,
            {},
            "cannot read the folder: " + listing.reason,
            nullptr};
    return false;
  }
  Level level;
  level.listing = std::make_shared<const std::vector<FolderEntry>>(listing.names);
  for (FolderEntry& n : listing.names) {
    Entry e;
    e.plainFile = n.plainFile;
    // Most files are shape files, textures and sounds: no need to look at them closer.
    if (e.plainFile && !IsVehicleFileName(n.name)) {
      continue;
    }
    // A plain folder (no link) cannot lead back up, and the listing's file number saves a
    // look-up. At a mount point that number is the one beneath; a loop made with bind
    // mounts then ends only where paths grow too long, and is reported there.
    if (n.plainFolder && n.file != 0) {
      e.folderKey = {key.volume, n.file};
    }
    e.name = std::move(n.name);
    level.entries.push_back(std::move(e));
  }
  std::sort(level.entries.begin(), level.entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  if (folder.empty() || !IsFolderSeparator(folder.back())) {
    folder += FolderSeparator();
  }
  level.overrides = EqualsIgnoringAsciiCase(
      NamePart(std::string_view(folder).substr(0, folder.size() - 1)), "OpenRails");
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
      const PathStatus info = LookUpPath(operand);
      if (info.kind == PathKind::Folder) {
        if (!Enter(operand, info.key, item)) {
          return true;
        }
        continue;
      }
      // Anything else is opened as the window would open it, and fails as it would.
      item = {WalkItem::Kind::Vehicle, operand, FolderKeyOfFile(operand), {}, nullptr};
      return true;
    }

    Level& level = stack_.back();
    if (level.next == level.entries.size()) {
      stack_.pop_back();
      continue;
    }
    const Entry& entry = level.entries[level.next++];
    const std::string& name = entry.name;
    std::string path = level.folder + name;
    if (level.overrides && IsVehicleFileName(name) &&
        !OverriddenVehicle(path).value_or("").empty()) {
      continue;
    }
    if (entry.plainFile) {
      item = {WalkItem::Kind::Vehicle, std::move(path), level.key, {}, level.listing};
      return true;
    }
    PathStatus info;
    if (entry.folderKey != FileKey{}) {
      info.kind = PathKind::Folder;
      info.key = entry.folderKey;
    } else {
      info = LookUpPath(path);
    }
    switch (info.kind) {
      case PathKind::Missing:
      case PathKind::Other:
        continue;
      case PathKind::Unreadable:
        item = {WalkItem::Kind::Unreadable, std::move(path), level.key, info.reason, nullptr};
        return true;
      case PathKind::Folder:
        if (OnStack(info.key)) {
          continue;  // a link back up: walking it would never end
        }
        if (!Enter(std::move(path), info.key, item)) {
          return true;
        }
        continue;
      case PathKind::File:
        if (IsVehicleFileName(name)) {
          item = {WalkItem::Kind::Vehicle, std::move(path), level.key, {}, level.listing};
          return true;
        }
        continue;
    }
  }
}

}  // namespace dravik
