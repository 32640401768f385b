#pragma once

#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/ShapeOptions.h"

namespace dravik {

// What the command line asked for, as the parser fills it in.
struct Options {
  bool json = false;
  bool all = false;
  bool yes = false;
  bool quiet = false;
  bool dryRun = false;
  bool noOpenRails = false;
  int jobs = 0;
  std::string separator;
  std::vector<std::string> operands;
  std::string showFile;
  bool showSvg = false;
  // The shape: check's --shape, --no-shape, --shape-threshold; fit's allowances.
  ShapeOptions shape;
};

// dravik-cli's commands and options as CLI11 holds them: the one source of the usage
// lines, the help, the manual page and the shell completion.
struct Definitions {
  Options options;  // first: the parser's options are bound to its members
  CLI::App app{
      "Checks and corrects the sizes, inertia tensors and bounding boxes of MSTS "
      "engines and wagons.",
      "dravik-cli"};
  CLI::App* check = nullptr;
  CLI::App* show = nullptr;
  CLI::App* set = nullptr;
  CLI::App* fix = nullptr;
  CLI::App* fit = nullptr;
  CLI::App* restore = nullptr;

  // The commands, in the order of the help.
  std::vector<CLI::App*> Commands() const { return {check, show, set, fix, fit, restore}; }
  // The command that was parsed; nullptr before parsing or when none was.
  CLI::App* Parsed() const;
};

std::unique_ptr<Definitions> MakeDefinitions();

// The environment the program reads, as the help and the manual page tell it.
inline constexpr const char* kEnvironmentText =
    "NO_COLOR  when set and not empty, no colours (they show only when the standard output "
    "is a terminal)\n"
    "LC_ALL, LC_NUMERIC, LANG  the locale (on Windows the regional settings), whose decimal "
    "separator the fields show and take (--decimal-separator replaces it)";

// The help's closing sections: the environment and the exit statuses.
std::string ClosingSections();

// "usage: dravik-cli check [--json] ... PATH...", built from the command's options; for
// the program itself, the list of its commands.
std::string UsageLine(const CLI::App& command);

// The options that take a value, with the word the usage shows for it ("--jobs N").
std::string OptionUsage(const CLI::Option& option);

// The options of a command that the usage and the completion list: all but the help.
std::vector<const CLI::Option*> ListedOptions(const CLI::App& command);

// The positional arguments of a command ("PATH").
std::vector<const CLI::Option*> Positionals(const CLI::App& command);

}  // namespace dravik
