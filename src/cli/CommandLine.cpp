#include "cli/CommandLine.h"

#include <optional>
#include <stdexcept>
#include <thread>

#include <CLI/CLI.hpp>

#include "cli/BatchRunner.h"
#include "cli/CliPrompts.h"
#include "cli/ShapeOptions.h"
#include "cli/VehicleTask.h"
#include "platform/Locale.h"
#include "vehicle/Errors.h"
#include "vehicle/Prompts.h"

#ifndef DRAVIK_VERSION
#define DRAVIK_VERSION "unknown"
#endif

namespace dravik {
namespace {

constexpr const char* kGeneralUsage =
    "usage: dravik-cli {check|show|set|fix|fit} [OPTIONS] PATH... (dravik-cli --help tells "
    "more)";
constexpr const char* kCheckUsage =
    "usage: dravik-cli check [--json] [--all] [--jobs N] [--decimal-separator C] "
    "[--shape|--no-shape] [--shape-threshold NAME=METRES] PATH...";
constexpr const char* kShowUsage = "usage: dravik-cli show [--svg] [--decimal-separator C] FILE";
constexpr const char* kSetUsage =
    "usage: dravik-cli set [--yes] [--json] [--all] [--jobs N] [--decimal-separator C] "
    "FIELD=TEXT... PATH...";
constexpr const char* kFixUsage =
    "usage: dravik-cli fix [--yes] [--json] [--all] [--jobs N] [--decimal-separator C] PATH...";
constexpr const char* kFitUsage =
    "usage: dravik-cli fit [--dry-run] [--yes] [--inset-z METRES] [--inset-bottom METRES] "
    "[--json] [--all] [--jobs N] [--decimal-separator C] PATH...";

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Options {
  bool json = false;
  bool all = false;
  bool yes = false;
  int jobs = 0;
  std::string separator;
  std::vector<std::string> operands;
  ShapeOptions shape;
};

void AddSeparator(CLI::App* sub, Options& o) {
  sub->add_option("--decimal-separator", o.separator,
                  "The decimal separator of numbers, in place of the locale's");
}

void AddBatch(CLI::App* sub, Options& o) {
  sub->add_flag("--json", o.json, "One JSON object per vehicle, one per line");
  sub->add_flag("--all", o.all, "For folders: a line for every vehicle, not only for findings");
  sub->add_option("-j,--jobs", o.jobs, "Vehicles worked on at once (default: the machine's cores)")
      ->check(CLI::Range(1, 4096));
  AddSeparator(sub, o);
}

bool IsFolder(const std::string& path) {
  return LookUpPath(path).kind == PathKind::Folder;
}

// FIELD=TEXT words come first; the first word that is none starts the paths.
std::vector<Assignment> TakeAssignments(std::vector<std::string>& words) {
  std::vector<Assignment> assignments;
  std::size_t i = 0;
  for (; i < words.size(); ++i) {
    const std::string& w = words[i];
    const std::size_t eq = w.find('=');
    // A path may hold "=" too, but not before its first folder separator.
    if (eq == 0 || eq == std::string::npos || w.find_first_of("/\\") < eq) {
      break;
    }
    const std::string name = w.substr(0, eq);
    const std::optional<FieldId> id = FieldByName(name);
    if (!id || !IsEditableField(*id)) {
      throw UsageError(name + " is not a field that can be set (CarSizeX ... BoxUpperZ)");
    }
    assignments.push_back({*id, w.substr(eq + 1)});
  }
  if (assignments.empty()) {
    throw UsageError("set needs at least one FIELD=TEXT");
  }
  words.erase(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(i));
  if (words.empty()) {
    throw UsageError("set needs a FILE after its FIELD=TEXT");
  }
  return assignments;
}

std::string SummaryLine(const RunTotals& t) {
  std::string line = std::to_string(t.vehicles) + (t.vehicles == 1 ? " vehicle: " : " vehicles: ");
  line += std::to_string(t.read) + " read, " + std::to_string(t.outOfRange) + " out of range, " +
          std::to_string(t.unreadable) + " unreadable, " + std::to_string(t.fixed) + " fixed, " +
          std::to_string(t.saved) + " saved";
  if (t.unreadablePlaces > 0) {
    line += "; " + std::to_string(t.unreadablePlaces) +
            (t.unreadablePlaces == 1 ? " folder or file" : " folders or files") +
            " could not be read";
  }
  return line + "\n";
}

int RunShow(const std::string& path, bool svg, const CliStreams& io) {
  CliPrompts prompts(path, false);
  FilePair pair(prompts);
  try {
    pair.Open(path);
  } catch (const std::exception& e) {
    io.err << path << ": " << TerminalLines(ErrorBoxText(e.what())) << "\n";
    if (const std::string cause = CauseOf(e); !cause.empty()) {
      io.err << "  cause: " << cause << "\n";
    }
    return 2;
  }
  io.out << (svg ? CarSvg(pair) : pair.DisplayText());
  io.out.flush();
  return AnyMark(ListFindings(pair)) ? 1 : 0;
}

int RunBatch(Action action, Options& o, std::vector<Assignment> assignments, const CliStreams& io) {
  TaskOptions task;
  task.action = action;
  task.yes = o.yes;
  task.assignments = std::move(assignments);
  std::string shapeError;
  if (!MakeShapeTask(o.shape, task.shape, shapeError)) {
    throw UsageError(shapeError);
  }

  bool tree = false;
  for (const std::string& p : o.operands) {
    tree = tree || IsFolder(p);
  }
  RunSettings settings;
  settings.jobs = o.jobs > 0 ? o.jobs : static_cast<int>(std::thread::hardware_concurrency());
  settings.jobs = std::max(settings.jobs, 1);
  settings.oneFolderAtATime = action != Action::Check && !task.shape.dryRun;
  settings.progress = io.errIsTerminal;
  settings.outputIsTerminal = io.outIsTerminal;

  const bool json = o.json;
  const bool all = o.all;
  BatchRunner::Format format = [json, tree, all](const VehicleReport& r) -> std::string {
    if (json) {
      // Paths need not be UTF-8; such bytes are shown replaced rather than failing.
      return ReportJson(r).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    }
    return tree ? ReportLine(r, all) : ReportBlock(r);
  };
  BatchRunner::Work work = [&task](const std::string& path) { return RunVehicle(path, task); };

  for (const Assignment& a : task.assignments) {
    if (a.field == FieldId::CarSizeZ) {
      io.err << "Length Warning: " << LengthWarningText() << "\n";
      break;
    }
  }
  BatchRunner runner(settings, io.out, io.err);
  const RunTotals totals = runner.Run(o.operands, work, format);
  if (tree && !json) {
    io.out << SummaryLine(totals);
  }
  io.out.flush();
  return totals.status;
}

// Keeps the decimal separator of one run from leaking into the next in the same process.
struct SeparatorScope {
  bool set = false;
  ~SeparatorScope() {
    if (set) {
      SetDecimalSeparatorOverride(std::nullopt);
    }
  }
};

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, const CliStreams& io) {
  CLI::App app(
      "Checks and corrects the sizes, inertia tensors and bounding boxes of MSTS "
      "engines and wagons.",
      "dravik-cli");
  app.set_version_flag("--version", std::string("dravik-cli ") + DRAVIK_VERSION);
  app.require_subcommand(1, 1);

  Options o;
  std::string showFile;
  bool showSvg = false;
  CLI::App* check = app.add_subcommand("check", "Report each vehicle's values and findings");
  AddBatch(check, o);
  AddShapeCheckOptions(check, o.shape);
  check->add_option("PATH", o.operands, "Engine or wagon files, or folders")->required();

  CLI::App* show = app.add_subcommand("show", "Print both files of a vehicle, comments included");
  AddSeparator(show, o);
  show->add_flag("--svg", showSvg, "Draw the car (side and top view, with its shape) as SVG");
  show->add_option("FILE", showFile, "An engine or wagon file")->required();

  CLI::App* set = app.add_subcommand("set", "Enter values into fields and save");
  set->add_flag("--yes", o.yes, "Answer Yes to the question before saving out-of-range values");
  AddBatch(set, o);
  set->add_option("FIELD=TEXT... PATH", o.operands, "Fields to set, then files or folders")
      ->required();

  CLI::App* fix = app.add_subcommand("fix", "Run Fix on each vehicle and save what it changed");
  fix->add_flag("--yes", o.yes, "Answer Yes to the question before saving out-of-range values");
  AddBatch(fix, o);
  fix->add_option("PATH", o.operands, "Engine or wagon files, or folders")->required();

  CLI::App* fit = app.add_subcommand(
      "fit", "Fit box to shape: set ESD_Bounding_Box to the shape's extent and save");
  fit->add_flag("--yes", o.yes, "Answer Yes to the question before saving out-of-range values");
  AddFitOptions(fit, o.shape);
  AddBatch(fit, o);
  fit->add_option("PATH", o.operands, "Engine or wagon files, or folders")->required();

  const auto usageOf = [&]() -> const char* {
    if (check->parsed()) {
      return kCheckUsage;
    }
    if (show->parsed()) {
      return kShowUsage;
    }
    if (set->parsed()) {
      return kSetUsage;
    }
    if (fix->parsed()) {
      return kFixUsage;
    }
    if (fit->parsed()) {
      return kFitUsage;
    }
    return kGeneralUsage;
  };
  const auto usageError = [&](const std::string& message) {
    io.err << "dravik-cli: " << message << "\n" << usageOf() << "\n";
    return kUsageStatus;
  };

  std::vector<const char*> argv{"dravik-cli"};
  for (const std::string& a : args) {
    argv.push_back(a.c_str());
  }
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::CallForHelp&) {
    io.out << app.help();
    return 0;
  } catch (const CLI::CallForAllHelp&) {
    io.out << app.help("", CLI::AppFormatMode::All);
    return 0;
  } catch (const CLI::CallForVersion& e) {
    io.out << e.what() << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    return usageError(e.what());
  }

  SeparatorScope scope;
  if (app.get_subcommands().front()->count("--decimal-separator") > 0) {
    if (o.separator.size() != 1) {
      return usageError("--decimal-separator takes one character");
    }
    SetDecimalSeparatorOverride(o.separator[0]);
  } else {
    // The locale's separator cannot change during a run; asking the system once spares
    // a locale lookup for every number of every vehicle.
    SetDecimalSeparatorOverride(SystemDecimalSeparator());
  }
  scope.set = true;

  try {
    if (show->parsed()) {
      return RunShow(showFile, showSvg, io);
    }
    if (check->parsed()) {
      return RunBatch(Action::Check, o, {}, io);
    }
    if (fix->parsed()) {
      return RunBatch(Action::Fix, o, {}, io);
    }
    if (fit->parsed()) {
      return RunBatch(Action::Fit, o, {}, io);
    }
    std::vector<Assignment> assignments = TakeAssignments(o.operands);
    return RunBatch(Action::Set, o, std::move(assignments), io);
  } catch (const UsageError& e) {
    return usageError(e.what());
  }
}

}  // namespace dravik
