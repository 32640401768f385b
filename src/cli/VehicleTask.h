#pragma once

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "cli/VehicleReport.h"
#include "vehicle/FilePair.h"

namespace dravik {

// What the command line does with each vehicle.
enum class Action { Check, Fix, Set, Fit, Restore };

// One FIELD=TEXT of set.
struct Assignment {
  FieldId field;
  std::string text;
};

// The files one restore run has put back. Vehicles often share a shape descriptor; once
// one of them has put it back, the version it kept is the newest backup, and a second
// vehicle would otherwise put that back again and so undo the first.
class RestoredFiles {
 public:
  bool Contains(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return paths_.count(path) > 0;
  }
  void Add(const std::string& path) {
    std::lock_guard lock(mutex_);
    paths_.insert(path);
  }

 private:
  mutable std::mutex mutex_;
  std::set<std::string> paths_;
};

struct TaskOptions {
  Action action = Action::Check;
  // The answer to every question.
  bool yes = false;
  // Fix or set in memory only: report what would change, write nothing.
  bool dryRun = false;
  std::vector<Assignment> assignments;
  // Reads each vehicle as Open Rails does too.
  bool openRails = true;
  // Restore: what this run has put back so far.
  RestoredFiles* restored = nullptr;
  // The shape: whether check compares it, and what fit does.
  ShapeTask shape;
};

// The fifteen fields that set may name (the box size is computed).
bool IsEditableField(FieldId id);
// Their names, in the window's order.
std::vector<std::string> EditableFieldNames();

// Opens the vehicle as the window's Open command would, then fixes or sets and saves as
// its commands would, and reports what the window would show afterwards. `folderEntries`,
// when given, are the names of the vehicle's folder as the caller has just listed them.
VehicleReport RunVehicle(const std::string& path, const TaskOptions& options,
                         const std::vector<FolderEntry>* folderEntries = nullptr);

}  // namespace dravik
