#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"

namespace dravik {

// The records of a vehicle that Open Rails' reading reports, in this order.
enum class OpenRailsRecord {
  Size,
  InertiaTensor,
  CentreOfGravity,
  WagonShape,
  LengthCouplerFace,
  LengthCarBody,
  LengthBogieCentre,
  LengthAirHose,
  HorizontalLengthAirHose,
};
inline constexpr std::size_t kOpenRailsRecordCount = 9;

// The record's name as a vehicle file writes it: "Size", "ORTSLengthCarBody".
std::string_view OpenRailsRecordName(OpenRailsRecord record);

// A file and a line in it (counted from 1, line 1 included).
struct OpenRailsPlace {
  std::string file;
  int line = 0;

  bool operator==(const OpenRailsPlace&) const = default;
};

// One value as Open Rails takes it.
struct OpenRailsValue {
  // In metres, at the single precision Open Rails keeps.
  double metres = 0;
  // The item as written ("10ft"); empty for a value derived from another record.
  std::string written;
  // The unit it came with, in lower case ("ft"); empty for none.
  std::string unit;
  OpenRailsPlace place;

  bool operator==(const OpenRailsValue&) const = default;
};

struct OpenRailsRecordReading {
  // A record of this name was read at its place in the Wagon block.
  bool found = false;
  // Not in the files: the value Open Rails derives (the ORTS lengths from Size).
  bool derived = false;
  // Where the record that counts stands (for a derived one: the record it came from).
  OpenRailsPlace place;
  std::vector<OpenRailsValue> values;
  // WagonShape: the name as Open Rails reads it.
  std::string text;
  // Every record of this name that was read, the one that counts last.
  std::vector<OpenRailsPlace> occurrences;

  bool operator==(const OpenRailsRecordReading&) const = default;
};

enum class OpenRailsSeverity { Warning, Info };

// What a finding is about; each has one row in the findings table.
enum class OpenRailsFindingKind {
  OverrideReplaces,
  OriginalNotRead,
  OverrideRead,
  IncludeOnLineOne,
  IncludeBackslash,
  IncludeMissing,
  IncludeFolder,
  IncludeUnreadable,
  IncludeLoops,
  IncludeTooDeep,
  IncludeTooMany,
  IncludeTooLarge,
  IncludeOutside,
  IncludeAbsolute,
  IncludeDrive,
  IncludeAtEnd,
  UnitSpaced,
  UnitUnknown,
  FeetAndInches,
  NoOpenParenthesis,
  ItemBeforeParenthesis,
  BlockNotFound,
  TooFewValues,
  TooManyValues,
  NotANumber,
  NumberStopsLoading,
  GravityZReset,
  GravityXUnused,
  InertiaUnused,
  ShapeMissing,
  ShapeEmpty,
};

struct OpenRailsFinding {
  OpenRailsFindingKind kind;
  OpenRailsSeverity severity = OpenRailsSeverity::Warning;
  std::string text;
  OpenRailsPlace place;

  bool operator==(const OpenRailsFinding&) const = default;
};

// How a vehicle reads in Open Rails.
struct OpenRailsReading {
  // The engine or wagon file given.
  std::string vehicle;
  // The file Open Rails reads: the override in the OpenRails folder, else the vehicle.
  std::string file;
  bool overridden = false;
  // False when Open Rails stops loading the car (a finding says why).
  bool loads = true;
  // Every file read, the one Open Rails opens first; includes in the order met.
  std::vector<std::string> files;
  std::array<OpenRailsRecordReading, kOpenRailsRecordCount> records;
  // The shape file WagonShape names, found from the vehicle's own folder; empty when
  // there is no WagonShape. The shape descriptor is this path with "d" appended.
  std::string shape;
  // In the order found; the severity tells warnings from information.
  std::vector<OpenRailsFinding> findings;

  const OpenRailsRecordReading& Record(OpenRailsRecord record) const {
    return records[static_cast<std::size_t>(record)];
  }
  // True when some file besides the vehicle was read.
  bool ReadsOtherFiles() const { return overridden || files.size() > 1; }
  std::size_t CountFindings(OpenRailsSeverity severity) const;

  bool operator==(const OpenRailsReading&) const = default;
};

struct OpenRailsOptions {
  // The override when the caller already knows it ("" for none); looked up when unset.
  std::optional<std::string> override;
  // False hands every item to the reading one at a time, as Open Rails reads them; true
  // passes over the items no record needs. The two give the same reading.
  bool passOverBlocks = true;
  // The vehicle file's bytes when the caller has just read them: taken in place of
  // reading the file again, wherever the reading comes to it.
  const std::string* vehicleBytes = nullptr;
  // The names of the vehicle's folder when the caller has just listed it; listed when
  // null.
  const std::vector<FolderEntry>* folderEntries = nullptr;
};

// Reads the vehicle as Open Rails does. Never throws for what the files hold: every
// problem is a finding. Throws FileError only when the file Open Rails would open first
// cannot be read.
OpenRailsReading ReadOpenRails(const std::string& vehicle, const OpenRailsOptions& options = {});

// The override of a vehicle: <folder>/OpenRails/<same name>, both names in any case;
// nullopt when there is none.
std::optional<std::string> FindOpenRailsOverride(const std::string& vehicle);

// For a file in a folder named OpenRails (any case): the vehicle of the same name (any
// case) in the folder above, or "" when there is none. Nullopt for a file elsewhere.
std::optional<std::string> OverriddenVehicle(const std::string& path);

// A file's name as findings and reports show it: from the vehicle's folder on, with "/"
// between folders ("OpenRails/Loco.eng"), when it lies there; else the path.
std::string OpenRailsShownName(const std::string& path, const std::string& vehicle);

// The path of a name found in a folder ignoring case, "" when none: the exact name first.
std::string FindFolderIgnoringCase(const std::string& folder, std::string_view name);

}  // namespace dravik
