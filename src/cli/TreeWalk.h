#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dravik {

// Which folder a file lies in, whatever path led there.
struct FolderKey {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  auto operator<=>(const FolderKey&) const = default;
};

// One step of a walk: a vehicle to open, or something that could not be read.
struct WalkItem {
  enum class Kind { Vehicle, Unreadable };
  Kind kind = Kind::Vehicle;
  std::string path;
  // The folder the vehicle's files are in.
  FolderKey folder;
  // Why it could not be read.
  std::string message;
};

// The vehicles named by the command line's operands, one at a time: a file as it is
// given, a folder as every file in its tree whose name ends in .eng or .wag in any case,
// each folder's names in byte order, folders entered where they stand among the names.
// Links are followed, but never into a folder that is already being walked, so a link
// loop ends. Only the folders on the way down are held, never the vehicles found.
class TreeWalk {
 public:
  explicit TreeWalk(std::vector<std::string> operands);

  // The next item in order; false at the end.
  bool Next(WalkItem& item);

 private:
  struct Level {
    std::string folder;  // ends with a separator
    FolderKey key;
    std::vector<std::string> names;
    std::size_t next = 0;
  };

  // Lists the folder onto the stack; false with `item` telling why when it cannot.
  bool Enter(std::string folder, FolderKey key, WalkItem& item);
  bool OnStack(const FolderKey& key) const;

  std::vector<std::string> operands_;
  std::size_t nextOperand_ = 0;
  std::vector<Level> stack_;
};

// True for a name ending in ".eng" or ".wag", ignoring ASCII case.
bool IsVehicleName(std::string_view name);

// The key of the folder that holds the file of this path.
FolderKey FolderKeyOfFile(const std::string& path);

}  // namespace dravik
