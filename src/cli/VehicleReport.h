#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/OpenRailsReport.h"
#include "cli/ExitStatus.h"
#include "cli/ShapeReport.h"
#include "vehicle/FieldModel.h"
#include "vehicle/FilePair.h"
#include "vehicle/Findings.h"
#include "vehicle/Restore.h"

namespace dravik {

// What the command line reports of one vehicle: a copy of what the window would show,
// taken so that the pair itself can go as soon as its work is done.
struct VehicleReport {
  struct FieldState {
    std::string text;
    Mark mark = Mark::Normal;
    bool enabled = true;
  };

  // The path as it was given or found in a folder.
  std::string path;
  std::string car;
  std::string shape;
  // The read's failure as the error box shows it.
  std::optional<std::string> error;
  // Why the read failed, in words ("Loco.sd: no such file (WagonShape names Loco.s)");
  // nullopt when nothing more is known.
  std::optional<std::string> cause;
  std::array<FieldState, kFieldCount> fields;
  int sizeLine = -1;
  int inertiaLine = -1;
  int gravityLine = -1;
  int boundingBoxLine = -1;
  bool fix = false;
  bool carUnicode = false;
  bool shapeUnicode = false;
  std::string carBackup;
  std::string shapeBackup;
  std::vector<Finding> findings;
  // The shape compared with the records (check, fit); nullopt when it was not.
  std::optional<ShapeReport> shapeCheck;
  // How Open Rails reads the vehicle; its warnings count as out of range.
  OpenRailsReport openRails;

  // Set by fix and set.
  bool writes = false;    // the command saves: the "saved" key is reported
  bool fixTried = false;  // the command was fix
  bool fixed = false;     // Fix changed a value
  bool savedCar = false;
  bool savedShape = false;
  bool saveFailed = false;  // a save was tried and failed or was declined
  // A centre-of-gravity field was named but the file has no such record.
  std::optional<std::string> usageError;

  // A dry run of fix or set: nothing was saved; the fields that would change.
  struct Change {
    FieldId field;
    std::string before;
    std::string after;
  };
  bool dryRun = false;
  std::vector<Change> changes;

  // Set by restore: the files put back, and what was or would have been done in words.
  bool restoreTried = false;
  std::vector<RestoreStep> restored;
  std::string restoreText;

  // Questions and errors for standard error, one line each.
  std::string messages;

  bool Read() const { return !error.has_value(); }
  // Out of range, Open Rails warns, or the shape has something to say.
  bool OutOfRange() const {
    return AnyMark(findings) || openRails.Warnings() > 0 ||
           (shapeCheck && !shapeCheck->comparison.findings.empty());
  }
  // Worth a line under -q: a finding, or an error of any kind.
  bool Noteworthy() const { return OutOfRange() || !Read() || saveFailed || usageError; }
  // Restore found nothing to put back.
  bool NothingRestored() const { return restoreTried && restored.empty(); }
};

// Copies the pair's names, fields, marks, lines and flags.
VehicleReport CaptureReport(const FilePair& pair, const std::string& path);

// The exit status this vehicle alone asks for.
ExitStatus StatusOf(const VehicleReport& report);

// "normal", "out of range", "not a number".
const char* MarkName(Mark mark);

// The object of --json as one line of text (no line break), in a fixed key order.
std::string ReportJson(const VehicleReport& report);

// How the readable reports are written.
struct ReportStyle {
  // Colours for marks, findings and failures (a terminal that shows them).
  bool colour = false;
  // A line for every vehicle of a folder, not only for those with something to say.
  bool all = false;
};

// The readable block of one vehicle: names, the values in their groups with their marks,
// the findings, and what was fixed and saved. Errors go to standard error; the block
// says only that the vehicle was unreadable or not set.
std::string ReportBlock(const VehicleReport& report, const ReportStyle& style = {});

// The readable line of one vehicle in a folder run; empty when there is nothing to say
// and `style.all` is false.
std::string ReportLine(const VehicleReport& report, const ReportStyle& style = {});

}  // namespace dravik
