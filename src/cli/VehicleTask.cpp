#include "cli/VehicleTask.h"

#include <array>
#include <exception>

#include "cli/CliPrompts.h"
#include "vehicle/Errors.h"
#include "vehicle/Restore.h"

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

std::vector<std::string> EditableFieldNames() {
  std::vector<std::string> names;
  for (int i = 0; i < kFieldCount; ++i) {
    if (IsEditableField(static_cast<FieldId>(i))) {
      names.emplace_back(FieldName(static_cast<FieldId>(i)));
    }
  }
  return names;
}

namespace {

// What fix and set did to an opened pair.
struct Outcome {
  bool fixed = false;
  SaveOutcome saved;
  std::optional<std::string> usageError;
};

Outcome Fix(FilePair& pair, Prompts& prompts, bool save) {
  Outcome o;
  if (pair.OutOfRangeAtLastCheck()) {
    try {
      pair.FixCarSizeClick();
    } catch (const std::exception& e) {
      prompts.ShowError(ErrorBoxText(e.what()));
    }
    o.fixed = pair.CarChanged || pair.BoxChanged;
  }
  if (save) {
    o.saved = Save(pair, prompts);
  }
  return o;
}

Outcome Set(FilePair& pair, Prompts& prompts, const std::vector<Assignment>& assignments,
            bool save) {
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
  if (save) {
    o.saved = Save(pair, prompts);
  }
  return o;
}

// Fit box to shape on the fields, then Save (unless a dry run).
Outcome Fit(FilePair& pair, Prompts& prompts, const ShapeTask& task, ShapeReport& report,
            bool save) {
  Outcome o;
  const bool fitted =
      FitShape(pair, task, report, [&prompts](const std::string& m) { prompts.ShowError(m); });
  if (!fitted) {
    o.saved.failed = true;
  } else if (save) {
    o.saved = Save(pair, prompts);
  }
  return o;
}

}  // namespace

namespace {

// Puts back the newest backups of the vehicle's files. The pair is opened only to learn
// the names of its files: a restore is most wanted when the present files cannot be read.
VehicleReport Restore(const std::string& path, const TaskOptions& options) {
  CliPrompts prompts(path, options.yes);
  FilePair pair(prompts);
  try {
    pair.Open(path);
  } catch (const std::exception&) {
    // The names found before the failure are all a restore needs.
  }
  VehicleReport report;
  report.path = path;
  report.car = pair.CarFileName;
  report.shape = pair.ShapeFileName;
  report.restoreTried = true;
  const auto done = [&](const std::string& file) {
    return options.restored != nullptr && !file.empty() && options.restored->Contains(file);
  };
  if (done(pair.CarFileName)) {
    report.restoreText = NamePart(pair.CarFileName) + " was put back already in this run.";
    report.messages = prompts.TakeMessages();
    return report;
  }
  // A shape descriptor another vehicle has put back is left as it is now.
  const std::string shape = done(pair.ShapeFileName) ? std::string() : pair.ShapeFileName;
  const RestorePlan plan = PlanRestore(pair.CarFileName, shape);
  report.restoreText =
      plan.steps.empty() ? NoBackupText(pair.CarFileName, shape) : RestoreText(plan);
  try {
    CarryOut(plan);
    report.restored = plan.steps;
    for (const RestoreStep& step : plan.steps) {
      if (options.restored != nullptr) {
        options.restored->Add(step.path);
      }
    }
  } catch (const std::exception& e) {
    report.error = ErrorBoxText(e.what());
    prompts.ShowError(*report.error);
  }
  report.messages = prompts.TakeMessages();
  return report;
}

}  // namespace

VehicleReport RunVehicle(const std::string& path, const TaskOptions& options,
                         const std::vector<FolderEntry>* folderEntries) {
  if (options.action == Action::Restore) {
    return Restore(path, options);
  }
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
    // Every error goes to standard error, its cause beneath it as show writes it; the
    // report on standard output names it only.
    prompts.ShowError(*error + (cause ? "\r\n  cause: " + *cause : std::string()));
  }

  // The texts as read, to tell a dry run's changes.
  std::array<std::string, kFieldCount> before;
  for (int i = 0; i < kFieldCount; ++i) {
    before[i] = pair.Field(static_cast<FieldId>(i)).Text();
  }

  Outcome outcome;
  const bool save = !options.dryRun;
  std::optional<ShapeReport> shape;
  if (!error && options.action == Action::Fit) {
    shape.emplace();
    outcome = Fit(pair, prompts, options.shape, *shape, save);
  } else if (!error && options.action == Action::Fix) {
    outcome = Fix(pair, prompts, save);
  } else if (!error && options.action == Action::Set) {
    outcome = Set(pair, prompts, options.assignments, save);
  }

  VehicleReport report = CaptureReport(pair, path);
  report.error = std::move(error);
  report.cause = std::move(cause);
  report.shapeCheck = shape ? std::move(shape) : CheckShape(pair, options.shape);
  report.writes = options.action != Action::Check;
  report.fixTried = options.action == Action::Fix;
  report.fixed = outcome.fixed;
  report.savedCar = outcome.saved.car;
  report.savedShape = outcome.saved.shape;
  report.saveFailed = outcome.saved.failed;
  report.usageError = std::move(outcome.usageError);
  report.dryRun = options.dryRun && options.action != Action::Check;
  if (report.dryRun && report.Read()) {
    for (int i = 0; i < kFieldCount; ++i) {
      const FieldId id = static_cast<FieldId>(i);
      if (IsEditableField(id) && report.fields[i].text != before[i]) {
        report.changes.push_back({id, before[i], report.fields[i].text});
      }
    }
  }
  report.messages = prompts.TakeMessages();
  if (options.openRails) {
    // The vehicle as it was just read, unless this run has written it since.
    const bool asRead = pair.CarFileBytes && !report.savedCar;
    report.openRails =
        ReadOpenRailsReport(path, asRead ? &*pair.CarFileBytes : nullptr, folderEntries);
  }
  return report;
}

}  // namespace dravik
