/*
 * Turns the words of a command line into one run over vehicle files and returns its exit code.
 * RunCommandLine checks the first word against the command names, lets CLI11 fill the Options,
 * sets the decimal separator and then calls RunShow for a single file or RunBatch for the other
 * commands. RunBatch builds the task and the two callbacks that BatchRunner uses, and adds a
 * summary when an operand is a folder. Bad arguments found after parsing travel up as UsageError
 * and end in the same message and usage line as parse errors.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <thread>

#include <CLI/CLI.hpp>

#include "cli/BatchRunner.h"
#include "cli/CliPrompts.h"
#include "cli/Definitions.h"
#include "cli/Suggestions.h"
#include "cli/VehicleTask.h"
#include "platform/Ascii.h"
#include "platform/Locale.h"
#include "vehicle/Errors.h"
#include "vehicle/Prompts.h"

namespace dravik {
namespace {

// Thrown while the arguments are checked, before the runner starts, and caught at the end of
// RunCommandLine, which turns it into the Usage exit code.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

bool IsFolder(const std::string& path) {
  return LookUpPath(path).kind == PathKind::Folder;
}

// How a character no field can hold is named in the error.
std::string CharacterName(char c) {
  switch (c) {
    case ' ':
      return "a blank";
    case '\t':
      return "a tab";
    case '\n':
      return "a line feed";
    case '\r':
      return "a carriage return";
    default:
      break;
  }
  char code[8];
  std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
  return std::string("the control character ") + code;
}

// The text in double quotes, its control characters written as C escapes.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (code < 0x20 || code == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(code));
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The window's fields never let a blank, a tab or a control character in. Written into a
// record, a blank ends the number for every program that reads it ("3.5 m" is read as
// 3.5 and then "m" as the next value), so such text is refused before any file is read.
void RefuseUnholdableText(FieldId field, const std::string& text) {
  for (const char c : text) {
    // Compared as unsigned: where char is signed, the bytes of a UTF-8 letter are negative and
    // would pass for control characters below 0x20.
    const auto code = static_cast<unsigned char>(c);
    if (c == ' ' || code < 0x20 || code == 0x7F) {
      throw UsageError(std::string(FieldName(field)) + ": the text " + Quoted(text) + " holds " +
                       CharacterName(c) + ", which no field can hold");
    }
  }
}

// An exact name is tried first, then the first field that matches in another case. A known field
// that is computed gets an error of its own, so the suggestion of similar names is left to unknown
// ones.
FieldId FieldToSet(const std::string& name) {
  std::optional<FieldId> id = FieldByName(name);
  if (!id) {
    // Names are taken in any case: "carsizex" is CarSizeX.
    for (int i = 0; i < kFieldCount && !id; ++i) {
      const FieldId candidate = static_cast<FieldId>(i);
      if (EqualsIgnoringAsciiCase(FieldName(candidate), name)) {
        id = candidate;
      }
    }
  }
  if (id && !IsEditableField(*id)) {
    throw UsageError(std::string(FieldName(*id)) +
                     " is computed from the bounding box and cannot be set");
  }
  if (!id) {
    throw UsageError(name + " is not a field that can be set" +
                     DidYouMean(name, EditableFieldNames()) + " (set --help lists them)");
  }
  return *id;
}

// FIELD=TEXT words come first; the first word that is none starts the paths.
std::vector<Assignment> TakeAssignments(std::vector<std::string>& words) {
  std::vector<Assignment> assignments;
  std::size_t i = 0;
  for (; i < words.size(); ++i) {
    const std::string& w = words[i];
    // The first "=" splits the word: "CarSizeX=3.5" is an assignment, while "./a=b" has its
    // separator at 1, before the "=" at 3, and starts the paths. Without any separator
    // find_first_of gives npos, which is never below eq.
    const std::size_t eq = w.find('=');
    // A path may hold "=" too, but not before its first folder separator.
    if (eq == 0 || eq == std::string::npos || w.find_first_of("/\\") < eq) {
      break;
    }
    const FieldId id = FieldToSet(w.substr(0, eq));
    std::string text = w.substr(eq + 1);
    RefuseUnholdableText(id, text);
    assignments.push_back({id, std::move(text)});
  }
  if (assignments.empty()) {
    throw UsageError("set needs at least one FIELD=TEXT");
  }
  // The caller's list is cut in place, so that only paths are left in it for the run. The count i
  // stops at the first word that is no assignment; later words are kept as paths even if they look
  // like one.
  words.erase(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(i));
  if (words.empty()) {
    throw UsageError("set needs a FILE after its FIELD=TEXT");
  }
  return assignments;
}

// Read and unreadable add up to the vehicles, and those out of range are among the read ones.
// Fixed and saved are separate counts that can cover the same vehicle.
std::string SummaryLine(const RunTotals& t, bool dryRun) {
  std::string line = std::to_string(t.vehicles) + (t.vehicles == 1 ? " vehicle: " : " vehicles: ");
  line += std::to_string(t.read) + " read, " + std::to_string(t.outOfRange) + " out of range, " +
          std::to_string(t.unreadable) + " unreadable, " + std::to_string(t.fixed) + " fixed, " +
          std::to_string(t.saved) + " saved";
  if (t.unreadablePlaces > 0) {
    line += "; " + std::to_string(t.unreadablePlaces) +
            (t.unreadablePlaces == 1 ? " folder or file" : " folders or files") +
            " could not be read";
  }
  if (dryRun) {
    line += "; dry run: " + std::to_string(t.wouldChange) + " would change, nothing was written";
  }
  return line + "\n";
}

std::string RestoreSummaryLine(const RunTotals& t) {
  // What is left after the restored and the failed: 10 vehicles with 3 restored and 1 failed give
  // 6. This relies on no vehicle being counted as both.
  const std::size_t none = t.vehicles - t.restored - t.unreadable;
  std::string line = std::to_string(t.vehicles) + (t.vehicles == 1 ? " vehicle: " : " vehicles: ");
  line += std::to_string(t.restored) + " restored, " + std::to_string(none) +
          " without a backup, " + std::to_string(t.unreadable) + " failed";
  if (t.unreadablePlaces > 0) {
    line += "; " + std::to_string(t.unreadablePlaces) +
            (t.unreadablePlaces == 1 ? " folder or file" : " folders or files") +
            " could not be read";
  }
  return line + "\n";
}

// Opens the one file on the calling thread, without BatchRunner, and answers No to any question. A
// file that opens but has a marked finding is still shown in full; only the exit status tells.
ExitStatus RunShow(const std::string& path, bool svg, const CliStreams& io) {
  CliPrompts prompts(path, false);
  FilePair pair(prompts);
  try {
    pair.Open(path);
  } catch (const std::exception& e) {
    io.err << path << ": " << TerminalLines(ErrorBoxText(e.what())) << "\n";
    if (const std::string cause = CauseOf(e); !cause.empty()) {
      io.err << "  cause: " << cause << "\n";
    }
    return ExitStatus::Failed;
  }
  // The files' own CR LF become the line breaks of this system, as every other output.
  io.out << (svg ? CarSvg(pair) : TerminalLines(pair.DisplayText()));
  io.out.flush();
  return AnyMark(ListFindings(pair)) ? ExitStatus::OutOfRange : ExitStatus::Ok;
}

ExitStatus RunBatch(Action action, Options& o, std::vector<Assignment> assignments,
                    const CliStreams& io) {
  TaskOptions task;
  task.action = action;
  task.yes = o.yes;
  task.openRails = !o.noOpenRails;
  task.dryRun = o.dryRun;
  // One object for the whole run, reached through a pointer in task. Both must live until Run
  // returns, because the worker threads use them through the work callback.
  RestoredFiles restored;
  task.restored = &restored;
  task.assignments = std::move(assignments);
  std::string shapeError;
  if (!MakeShapeTask(o.shape, task.shape, shapeError)) {
    throw UsageError(shapeError);
  }

  // One folder among the operands is enough to give the whole run one-line reports and a summary.
  bool tree = false;
  for (const std::string& p : o.operands) {
    tree = tree || IsFolder(p);
  }
  RunSettings settings;
  // Zero or less asks for one thread per hardware thread. hardware_concurrency may return 0 when
  // the number is not known, so the next line raises the result to at least 1.
  settings.jobs = o.jobs > 0 ? o.jobs : static_cast<int>(std::thread::hardware_concurrency());
  settings.jobs = std::max(settings.jobs, 1);
  // Commands other than check can write files, so vehicles in the same folder must take turns.
  settings.oneFolderAtATime = action != Action::Check;
  settings.progress = io.errIsTerminal;
  settings.outputIsTerminal = io.outIsTerminal;

  const bool json = o.json;
  const bool quiet = o.quiet;
  ReportStyle style;
  style.all = o.all;
  // Colour codes inside the output would make it invalid JSON.
  style.colour = io.outColour && !json;
  // Called on the worker threads when there is more than one job, so it holds its settings by
  // value and changes nothing shared. An empty text prints nothing, but the vehicle still counts
  // in the totals.
  BatchRunner::Format format = [json, tree, quiet, style](const VehicleReport& r) -> std::string {
    // With quiet, a restore report is dropped only if the vehicle was read and nothing was put
    // back, so failures still show. Other reports are dropped when they are not noteworthy.
    if (quiet && (r.restoreTried ? r.NothingRestored() && r.Read() : !r.Noteworthy())) {
      return {};
    }
    if (json) {
      return ReportJson(r) + "\n";
    }
    return tree ? ReportLine(r, style) : ReportBlock(r, style);
  };
  BatchRunner::Work work = [&task](const WalkItem& item) {
    return RunVehicle(item.path, task, item.folderEntries.get());
  };

  // Given once, before the first report, however many vehicles or CarSizeZ assignments there are.
  for (const Assignment& a : task.assignments) {
    if (a.field == FieldId::CarSizeZ && !quiet) {
      io.err << "Length Warning: " << LengthWarningText() << "\n";
      break;
    }
  }
  BatchRunner runner(settings, io.out, io.err);
  const RunTotals totals = runner.Run(o.operands, work, format);
  // Left out for JSON, where each output line is one report object and a line of prose would break
  // a reader.
  if (tree && !json) {
    io.out << (action == Action::Restore ? RestoreSummaryLine(totals)
                                         : SummaryLine(totals, o.dryRun));
  }
  io.out.flush();
  return totals.status;
}

// Keeps the decimal separator of one run from leaking into the next in the same process.
struct SeparatorScope {
  // Stays false until an override is made, so a return before that point resets nothing.
  bool set = false;
  ~SeparatorScope() {
    if (set) {
      SetDecimalSeparatorOverride(std::nullopt);
    }
  }
};

// "; did you mean --json?" for the first unknown option of the command line.
std::string OptionSuggestion(const Definitions& d) {
  const CLI::App* command = d.Parsed();
  if (command == nullptr) {
    return {};
  }
  std::vector<std::string> names;
  for (const CLI::Option* option : ListedOptions(*command)) {
    for (const std::string& name : option->get_lnames()) {
      names.push_back("--" + name);
    }
  }
  for (const std::string& word : command->remaining()) {
    // Skips a bare "--" and words that are not long options. The name is compared without its
    // value: "--jsn=1" is looked up as "--jsn".
    if (word.size() > 2 && word.rfind("--", 0) == 0) {
      return DidYouMean(word.substr(0, word.find('=')), names);
    }
  }
  return {};
}

}  // namespace

// An empty NO_COLOR counts as not set.
bool NoColourAsked() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && value[0] != '\0';
}

int RunCommandLine(const std::vector<std::string>& args, const CliStreams& io) {
  const std::unique_ptr<Definitions> d = MakeDefinitions();
  CLI::App& app = d->app;
  Options& o = d->options;

  const auto usageError = [&](const std::string& message) {
    const CLI::App* command = d->Parsed();
    io.err << "dravik-cli: " << message << "\n" << UsageLine(command ? *command : app) << "\n";
    return Code(ExitStatus::Usage);
  };

  // A first word that is no option must be a command.
  if (!args.empty() && !args[0].empty() && args[0][0] != '-') {
    // Done before parsing, so that a mistyped command is answered with the list of commands and
    // the nearest name.
    std::vector<std::string> names;
    for (const CLI::App* command : d->Commands()) {
      names.push_back(command->get_name());
    }
    if (std::find(names.begin(), names.end(), args[0]) == names.end()) {
      std::string list;
      for (const std::string& name : names) {
        list += (list.empty() ? "" : ", ") + name;
      }
      return usageError(args[0] + " is not a command (" + list + ")" + DidYouMean(args[0], names));
    }
  }

  // The pointers refer to the strings in args, which must stay unchanged until parse returns. The
  // first entry is the program name, which CLI11 does not treat as an argument.
  std::vector<const char*> argv{"dravik-cli"};
  for (const std::string& a : args) {
    argv.push_back(a.c_str());
  }
  try {
    // CLI11 reports help and version requests as exceptions derived from ParseError, so the
    // ParseError handler must stay last or they would end as usage errors.
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::CallForHelp&) {
    io.out << app.help();
    return Code(ExitStatus::Ok);
  } catch (const CLI::CallForAllHelp&) {
    io.out << app.help("", CLI::AppFormatMode::All);
    return Code(ExitStatus::Ok);
  } catch (const CLI::CallForVersion& e) {
    io.out << e.what() << "\n";
    return Code(ExitStatus::Ok);
  } catch (const CLI::ExtrasError& e) {
    return usageError(e.what() + OptionSuggestion(*d));
  } catch (const CLI::ParseError& e) {
    return usageError(e.what());
  }

  SeparatorScope scope;
  // Needs a parsed command, since front() of an empty list is undefined. The lookup gives null for
  // a command without this option, which then uses the system's separator.
  const CLI::Option* separator =
      app.get_subcommands().front()->get_option_no_throw("--decimal-separator");
  if (separator != nullptr && separator->count() > 0) {
    // The size is in bytes, so an empty value is refused and so is a single character that takes
    // several bytes in UTF-8.
    if (o.separator.size() != 1) {
      return usageError("--decimal-separator takes one character");
    }
    SetDecimalSeparatorOverride(o.separator[0]);
  } else {
    // The locale's separator cannot change during a run; asking the system once spares
    // a locale lookup for every number of every vehicle.
    SetDecimalSeparatorOverride(SystemDecimalSeparator());
  }
  // From here on, each way out of the function, exceptions included, clears the override.
  scope.set = true;

  try {
    if (d->show->parsed()) {
      return Code(RunShow(o.showFile, o.showSvg, io));
    }
    if (d->check->parsed()) {
      return Code(RunBatch(Action::Check, o, {}, io));
    }
    if (d->fix->parsed()) {
      return Code(RunBatch(Action::Fix, o, {}, io));
    }
    if (d->fit->parsed()) {
      return Code(RunBatch(Action::Fit, o, {}, io));
    }
    if (d->restore->parsed()) {
      return Code(RunBatch(Action::Restore, o, {}, io));
    }
    // Only set is left here. Its assignments must be taken out first, because RunBatch treats
    // whatever remains in the operands as paths.
    std::vector<Assignment> assignments = TakeAssignments(o.operands);
    return Code(RunBatch(Action::Set, o, std::move(assignments), io));
  } catch (const UsageError& e) {
    return usageError(e.what());
  }
}

}  // namespace dravik
