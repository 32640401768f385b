#include "cli/VehicleTask.h"

#include <exception>

#include "cli/CliPrompts.h"
#include "vehicle/Errors.h"

namespace dravik {
namespace {

// The text entered as typing it would enter it: the change handler runs, then the exit
// handling and the field's own clamping when it loses the focus.
void Enter(FilePair& pair, const Assignment& a, Prompts& prompts) {
  FieldModel& field = pair.Field(a.field);
  try {
    field.SetText(a.text);
    field.Leave();
  } catch (const std::exception& e) {
    prompts.ShowError(ErrorBoxText(e.what()));
  }
}

struct SaveOutcome {
  bool car = false;
  bool shape = false;
  bool failed = false;  // failed, or the question was answered No
};

// Saves as the Save command does; it is enabled only after a change.
SaveOutcome Save(FilePair& pair, Prompts& prompts) {
  SaveOutcome outcome;
  if (!pair.Commands.SaveCommandsEnabled()) {
    return outcome;
  }
  const bool car = pair.CarChanged;
  const bool shape = pair.BoxChanged;
  bool failed = false;
  try {
    pair.FileSave();
  } catch (const std::exception& e) {
    prompts.ShowError(ErrorBoxText(e.what()));
    failed = true;
  }
  // A side's flag is cleared only once that side is written.
  outcome.car = car && !pair.CarChanged;
  outcome.shape = shape && !pair.BoxChanged;
  // Flags still set after a save that did not fail: the question was answered No.
  outcome.failed = failed || pair.CarChanged || pair.BoxChanged;
  return outcome;
}

}  // namespace

bool IsEditableField(FieldId id) {
  return FieldSide(id) != Side::Derived;
}

namespace {

// What fix and set did to an opened pair.
struct Outcome {
  bool fixed = false;
  SaveOutcome saved;
  std::optional<std::string> usageError;
};

Outcome Fix(FilePair& pair, Prompts& prompts) {
  Outcome o;
  if (pair.OutOfRangeAtLastCheck()) {
    try {
      pair.FixCarSizeClick();
    } catch (const std::exception& e) {
      prompts.ShowError(ErrorBoxText(e.what()));
    }
    o.fixed = pair.CarChanged || pair.BoxChanged;
  }
  o.saved = Save(pair, prompts);
  return o;
}

Outcome Set(FilePair& pair, Prompts& prompts, const std::vector<Assignment>& assignments) {
  Outcome o;
  // The window disables the fields of a record that the file lacks.
  for (const Assignment& a : assignments) {
    if (!pair.Field(a.field).Enabled()) {
      o.usageError = std::string(FieldName(a.field)) + ": the file has no " +
                     std::string(RecordOf(a.field).keyword) + " record";
      prompts.ShowError(*o.usageError);
      return o;
    }
  }
  for (const Assignment& a : assignments) {
    Enter(pair, a, prompts);
  }
  o.saved = Save(pair, prompts);
  return o;
}

// Fit box to shape, then Save (unless a dry run).
Outcome Fit(FilePair& pair, Prompts& prompts, const ShapeTask& task, ShapeReport& report) {
  Outcome o;
  const bool fitted =
      FitShape(pair, task, report, [&prompts](const std::string& m) { prompts.ShowError(m); });
  if (!fitted) {
    o.saved.failed = true;
  } else if (!task.dryRun) {
    o.saved = Save(pair, prompts);
  }
  return o;
}

}  // namespace

VehicleReport RunVehicle(const std::string& path, const TaskOptions& options) {
  CliPrompts prompts(path, options.yes);
  FilePair pair(prompts);
  std::optional<std::string> error;
  std::optional<std::string> cause;
  try {
    pair.Open(path);
  } catch (const std::exception& e) {
    error = ErrorBoxText(e.what());
    if (const std::string why = CauseOf(e); !why.empty()) {
      cause = why;
    }
  }

  Outcome outcome;
  std::optional<ShapeReport> shape;
  if (!error && options.action == Action::Fit) {
    shape.emplace();
    outcome = Fit(pair, prompts, options.shape, *shape);
  } else if (!error && options.action == Action::Fix) {
    outcome = Fix(pair, prompts);
  } else if (!error && options.action == Action::Set) {
    outcome = Set(pair, prompts, options.assignments);
  }

  VehicleReport report = CaptureReport(pair, path);
  report.error = std::move(error);
  report.cause = std::move(cause);
  report.shapeCheck = shape ? std::move(shape) : CheckShape(pair, options.shape);
  report.writes = options.action != Action::Check && !options.shape.dryRun;
  report.fixTried = options.action == Action::Fix;
  report.fixed = outcome.fixed;
  report.savedCar = outcome.saved.car;
  report.savedShape = outcome.saved.shape;
  report.saveFailed = outcome.saved.failed;
  report.usageError = std::move(outcome.usageError);
  report.messages = prompts.TakeMessages();
  return report;
}

}  // namespace dravik
