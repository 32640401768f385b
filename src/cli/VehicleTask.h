#pragma once

#include <string>
#include <vector>

#include "cli/VehicleReport.h"
#include "vehicle/FilePair.h"

namespace dravik {

// What the command line does with each vehicle.
enum class Action { Check, Fix, Set, Restore };

// One FIELD=TEXT of set.
struct Assignment {
  FieldId field;
  std::string text;
};

struct TaskOptions {
  Action action = Action::Check;
  // The answer to every question.
  bool yes = false;
  // Fix or set in memory only: report what would change, write nothing.
  bool dryRun = false;
  std::vector<Assignment> assignments;
};

// The fifteen fields that set may name (the box size is computed).
bool IsEditableField(FieldId id);
// Their names, in the window's order.
std::vector<std::string> EditableFieldNames();

// Opens the vehicle as the window's Open command would, then fixes or sets and saves as
// its commands would, and reports what the window would show afterwards.
VehicleReport RunVehicle(const std::string& path, const TaskOptions& options);

}  // namespace dravik
