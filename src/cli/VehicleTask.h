#pragma once

#include <string>
#include <vector>

#include "cli/VehicleReport.h"
#include "vehicle/FilePair.h"

namespace dravik {

// What the command line does with each vehicle.
enum class Action { Check, Fix, Set, Fit };

// One FIELD=TEXT of set.
struct Assignment {
  FieldId field;
  std::string text;
};

struct TaskOptions {
  Action action = Action::Check;
  // The answer to every question.
  bool yes = false;
  std::vector<Assignment> assignments;
  // The shape: whether check compares it, and what fit does.
  ShapeTask shape;
};

// The fifteen fields that set may name (the box size is computed).
bool IsEditableField(FieldId id);

// Opens the vehicle as the window's Open command would, then fixes or sets and saves as
// its commands would, and reports what the window would show afterwards.
VehicleReport RunVehicle(const std::string& path, const TaskOptions& options);

}  // namespace dravik
