/*
 * Builds the command tree of dravik-cli on CLI11 and words the usage lines from it.
 * MakeDefinitions binds the options to members of one Options, so parsing the app fills that
 * struct in. Commands share members such as operands and json, which works because a run has
 * exactly one command. The Add helpers attach option groups that several commands need, and
 * UsageLine reads a finished command back through ListedOptions, Positionals and OptionUsage.
 */
#include "cli/Definitions.h"

#include "cli/ExitStatus.h"
#include "cli/VehicleTask.h"

#ifndef DRAVIK_VERSION
// Stands in when the build defines no version; --version then prints "dravik-cli unknown".
#define DRAVIK_VERSION "unknown"
#endif

namespace dravik {
namespace {

// The help as CLI11 lays it out, with this program's own usage line at its top.
class HelpFormatter : public CLI::Formatter {
 public:
  // The name CLI11 passes in is ignored, since UsageLine takes the names from the app and its
  // parent.
  std::string make_usage(const CLI::App* app, std::string) const override {
    return UsageLine(*app) + "\n";
  }
};

void AddSeparator(CLI::App* command, Options& o) {
  command
      ->add_option("--decimal-separator", o.separator,
                   "The decimal separator of numbers, in place of the locale's")
      ->type_name("C");
}

void AddBatch(CLI::App* command, Options& o) {
  command->add_flag("--json", o.json, "One JSON object per vehicle, one per line");
  // Kept in a variable because --quiet below excludes it: giving both is a parse error.
  CLI::Option* all = command->add_flag(
      "--all", o.all, "For folders: a line for every vehicle, not only for findings");
  command
      ->add_flag("-q,--quiet", o.quiet,
                 "Print only the vehicles with findings or errors, and the summary")
      ->excludes(all);
  command->add_flag("--no-openrails", o.noOpenRails, "Leave out how Open Rails reads each vehicle");
  // Without this option o.jobs stays 0, a value the range check never lets through, so 0 means
  // "not given". The check's empty description keeps CLI11 from appending the range to the type
  // name, which would otherwise turn "--jobs N" longer in the usage.
  command
      ->add_option("-j,--jobs", o.jobs,
                   "Vehicles worked on at once, 1 to 4096 (default: the machine's cores)")
      ->type_name("N")
      ->check(CLI::Range(1, 4096).description(""));
  AddSeparator(command, o);
}

// The options of the commands that save.
void AddSaving(CLI::App* command, Options& o) {
  command->add_flag("--yes", o.yes, "Answer Yes to the question before saving out-of-range values");
  command->add_flag("-n,--dry-run", o.dryRun,
                    "Print the old and new value of every field that would change; write nothing");
}

// ManPage searches the commands' footers for exactly this text to cut it off, so it must come out
// the same on every call.
std::string ExitStatusFooter() {
  std::string text = "Environment:";
  std::size_t start = 0;
  const std::string environment = kEnvironmentText;
  while (start < environment.size()) {
    // For the last line find gives npos, which min turns into the text's length; start then lands
    // one past the end and the loop stops.
    const std::size_t end = std::min(environment.find('\n', start), environment.size());
    text += "\n  " + environment.substr(start, end - start);
    start = end + 1;
  }
  text += "\n\nExit status:";
  for (const ExitStatusMeaning& m : kExitStatusMeanings) {
    std::string code = std::to_string(Code(m.status));
    // Pads the number to four characters so the words line up: "0" gets three spaces, "64" gets
    // two.
    code.resize(4, ' ');
    text += "\n  " + code + m.words;
  }
  return text;
}

// The fields set may name, three to a line as the window shows them.
std::string FieldsFooter() {
  std::string text = "FIELD is one of these, in any case (the Box Size fields are computed):";
  const std::vector<std::string> names = EditableFieldNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Names 0, 3, 6 and so on start a new line. The two-space indent matters: FooterAsText takes
    // an unindented line for a title.
    text += (i % 3 == 0 ? "\n  " : " ") + names[i];
  }
  return text;
}

}  // namespace

std::string ClosingSections() {
  return ExitStatusFooter();
}

// Goes by the parser's own count, so it has an answer only once d.app has parsed a command line.
CLI::App* Definitions::Parsed() const {
  for (CLI::App* command : Commands()) {
    if (command->parsed()) {
      return command;
    }
  }
  return nullptr;
}

// The result must stay where it was allocated: the parser writes through references to its
// options, and the command pointers point to objects that its app owns.
std::unique_ptr<Definitions> MakeDefinitions() {
  auto d = std::make_unique<Definitions>();
  Options& o = d->options;
  CLI::App& app = d->app;
  // Set before the commands are added: they inherit it.
  app.formatter(std::make_shared<HelpFormatter>());
  app.set_version_flag("--version", std::string("dravik-cli ") + DRAVIK_VERSION);
  // CLI11 refuses a command line that names no command.
  app.require_subcommand(1, 1);
  // Commands added after this inherit the footer too; set replaces it with one of its own.
  app.footer(ExitStatusFooter());

  d->check = app.add_subcommand("check", "Report each vehicle's values and findings");
  AddBatch(d->check, o);
  AddShapeCheckOptions(d->check, o.shape);
  // One or more words go into o.operands. The empty type name keeps CLI11's word for the type out
  // of the help and the usage.
  d->check->add_option("PATH", o.operands, "Engine or wagon files, or folders")
      ->required()
      ->type_name("");

  d->show = app.add_subcommand("show", "Print both files of a vehicle, comments included");
  d->show->add_flag("--svg", o.showSvg,
                    "Draw the car (side and top view, with its shape) as SVG in place of the text");
  AddSeparator(d->show, o);
  d->show->add_option("FILE", o.showFile, "An engine or wagon file")->required()->type_name("");

  d->set = app.add_subcommand("set", "Enter values into fields and save");
  // The closing sections are repeated word for word after the field list, because this call
  // replaces the inherited footer.
  d->set->footer(FieldsFooter() + "\n\n" + ExitStatusFooter());
  AddSaving(d->set, o);
  AddBatch(d->set, o);
  // The parser does not tell fields from paths: both arrive in o.operands, in the order typed.
  d->set->add_option("FIELD=TEXT... PATH", o.operands, "Fields to set, then files or folders")
      ->required()
      ->type_name("");

  d->fix = app.add_subcommand("fix", "Run Fix on each vehicle and save what it changed");
  AddSaving(d->fix, o);
  AddBatch(d->fix, o);
  d->fix->add_option("PATH", o.operands, "Engine or wagon files, or folders")
      ->required()
      ->type_name("");

  d->fit = app.add_subcommand(
      "fit", "Fit box to shape: set ESD_Bounding_Box to the shape's extent and save");
  AddSaving(d->fit, o);
  AddFitOptions(d->fit, o.shape);
  AddBatch(d->fit, o);
  d->fit->add_option("PATH", o.operands, "Engine or wagon files, or folders")
      ->required()
      ->type_name("");

  d->restore = app.add_subcommand(
      "restore",
      "Put back the newest backup of each vehicle's files, keeping the present version as a "
      "backup in turn");
  // Added here rather than with AddBatch, whose other options restore does not take.
  d->restore->add_flag("--json", o.json, "One JSON object per vehicle, one per line");
  d->restore->add_flag(
      "-q,--quiet", o.quiet,
      "Print only the vehicles whose files were put back or failed, and the summary");
  d->restore->add_option("PATH", o.operands, "Engine or wagon files, or folders")
      ->required()
      ->type_name("");
  return d;
}

// The pointers belong to the command, so they are valid only as long as its Definitions. For the
// program itself the list holds --version.
std::vector<const CLI::Option*> ListedOptions(const CLI::App& command) {
  const CLI::Option* help = command.get_help_ptr();
  return command.get_options(
      [help](const CLI::Option* opt) { return opt != help && opt->nonpositional(); });
}

std::vector<const CLI::Option*> Positionals(const CLI::App& command) {
  return command.get_options([](const CLI::Option* opt) { return opt->get_positional(); });
}

// The long name wins over the short one: "-j,--jobs" with type N gives "--jobs N", and a flag,
// having no type name, gives just "--json".
std::string OptionUsage(const CLI::Option& option) {
  std::string text;
  if (!option.get_lnames().empty()) {
    text = "--" + option.get_lnames().front();
  } else if (!option.get_snames().empty()) {
    text = "-" + option.get_snames().front();
  }
  if (!option.get_type_name().empty()) {
    text += " " + option.get_type_name();
  }
  return text;
}

// For show this gives "usage: dravik-cli show [--svg] [--decimal-separator C] FILE". Options
// appear in the order MakeDefinitions added them.
std::string UsageLine(const CLI::App& command) {
  std::string line = "usage: ";
  const CLI::App* parent = command.get_parent();
  if (parent != nullptr) {
    line += parent->get_name() + " " + command.get_name();
  } else {
    line += command.get_name() + " {";
    bool first = true;
    // The filter that accepts everything is needed: without one CLI11 returns only the commands
    // already parsed.
    for (const CLI::App* sub : command.get_subcommands([](const CLI::App*) { return true; })) {
      line += (first ? "" : "|") + sub->get_name();
      first = false;
    }
    return line + "} [OPTIONS] ARGUMENTS... (" + command.get_name() + " --help tells more)";
  }
  for (const CLI::Option* opt : ListedOptions(command)) {
    line += " [" + OptionUsage(*opt) + "]";
  }
  for (const CLI::Option* opt : Positionals(command)) {
    // A positional bound to a vector takes more than one word and gets the dots, as in "PATH...";
    // show's FILE takes one and gets none.
    line += " " + opt->get_name() + (opt->get_items_expected_max() > 1 ? "..." : "");
  }
  return line;
}

}  // namespace dravik
