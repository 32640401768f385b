#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"

namespace dravik {

// One step of a walk: a vehicle to open, or something that could not be read.
struct WalkItem {
  enum class Kind { Vehicle, Unreadable };
  Kind kind = Kind::Vehicle;
  std::string path;
  // The folder the vehicle's files are in.
  FileKey folder;
  // Why it could not be read.
  std::string message;
  // The names of the vehicle's folder as the walk listed it; null for a file given as an
  // operand.
  std::shared_ptr<const std::vector<FolderEntry>> folderEntries;
};

// The vehicles named by the command line's operands, one at a time: a file as it is
// given, a folder as every file in its tree whose name ends in .eng or .wag in any case,
// each folder's names in byte order, folders entered where they stand among the names.
// Links are followed, but never into a folder that is already being walked, so a link
// loop ends. A file in an OpenRails folder with a vehicle of its name above is that
// vehicle's override, not a vehicle of its own: it is left out. Only the folders on the
// way down are held, never the vehicles found.
class TreeWalk {
 public:
  explicit TreeWalk(std::vector<std::string> operands);

  // The next item in order; false at the end.
  bool Next(WalkItem& item);

  // A folder's names as another thread read them for the walk.
  struct Listing {
    bool ok = false;
    std::vector<FolderEntry> names;
    std::string reason;
  };

  // Reading folders is the walk's slow part, and it can be done ahead on other threads:
  // gives a folder that the walk will enter soon and has not been read ahead yet, or
  // false when enough are. The caller reads it (ReadListing) and gives the listing back.
  bool TakeFolderToRead(std::string& folder);
  void GiveListing(const std::string& folder, Listing listing);
  static Listing ReadListing(const std::string& folder);

 private:
  struct Entry {
    std::string name;
    bool plainFile = false;
    FileKey folderKey;  // of a plain folder, when the listing told it; else empty
  };
  struct Level {
    std::string folder;  // ends with a separator
    FileKey key;
    std::vector<Entry> entries;
    std::size_t next = 0;
    std::size_t nextToRead = 0;  // where the search for folders to read ahead goes on
    // An OpenRails folder: its files are overrides, read with the vehicles above.
    bool overrides = false;
    // Every name of the folder as listed, for the vehicles found in it.
    std::shared_ptr<const std::vector<FolderEntry>> listing;
  };

  // Lists the folder onto the stack; false with `item` telling why when it cannot.
  bool Enter(std::string folder, FileKey key, WalkItem& item);
  bool OnStack(const FileKey& key) const;

  std::vector<std::string> operands_;
  std::size_t nextOperand_ = 0;
  std::vector<Level> stack_;
  // Folders being read ahead, and those read: a few, never the whole tree.
  std::set<std::string> reading_;
  std::map<std::string, Listing> read_;
};

// The key of the folder that holds the file of this path.
FileKey FolderKeyOfFile(const std::string& path);

}  // namespace dravik
