/*
 * Turns a Definitions into a roff manual page or a bash completion script. Both walk the same
 * Commands, ListedOptions and Positionals, so an option added in MakeDefinitions turns up in both.
 * In ManPage, wording from the definitions goes through Roff, while requests and font changes are
 * written around it, as Roff would escape them. BashCompletion writes its word lists into the
 * script, which therefore completes without running dravik-cli.
 */
#include "cli/Docs.h"

#include <sstream>

#include "cli/ExitStatus.h"
#include "cli/VehicleTask.h"

namespace dravik {
namespace {

// Text for roff: backslashes and minus signs escaped, no line starting with a control
// character.
std::string Roff(const std::string& text) {
  std::string out;
  bool lineStart = true;
  for (const char c : text) {
    // A dot or an apostrophe that starts a line would make roff read the line as a request. The
    // escape put before it prints nothing, so it does no harm when the text ends up in mid-line.
    if (lineStart && (c == '.' || c == '\'')) {
      out += "\\&";
    }
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      // A bare "-" may be set as a hyphen; escaped it prints as a minus sign, so option names can
      // be searched for and copied.
      out += "\\-";
    } else {
      out += c;
    }
    lineStart = c == '\n';
  }
  return out;
}

// Short names come first, in bold, then long ones, then the type in italics: "-j, --jobs N" for
// the jobs option.
std::string OptionNames(const CLI::Option& option) {
  std::string names;
  for (const std::string& s : option.get_snames()) {
    names += (names.empty() ? "" : ", ") + std::string("\\fB") + Roff("-" + s) + "\\fR";
  }
  for (const std::string& l : option.get_lnames()) {
    names += (names.empty() ? "" : ", ") + std::string("\\fB") + Roff("--" + l) + "\\fR";
  }
  if (!option.get_type_name().empty()) {
    names += " \\fI" + Roff(option.get_type_name()) + "\\fR";
  }
  return names;
}

// A footer's lines as an indented block, its "Title:" lines as subsections.
void FooterAsText(std::ostringstream& out, const std::string& footer) {
  std::istringstream lines(footer);
  std::string line;
  bool open = false;
  while (std::getline(lines, line)) {
    if (line.empty()) {
      continue;
    }
    // A title closes the block of the title before it, which keeps .RS and .RE in pairs.
    if (line[0] != ' ') {
      if (open) {
        out << ".RE\n";
      }
      out << ".PP\n" << Roff(line) << "\n.RS\n";
      open = true;
    } else {
      // Leading spaces go because roff gives them a meaning of its own, and .br keeps the lines
      // from being filled into one paragraph. An indented line must hold something besides spaces,
      // or substr throws.
      out << Roff(line.substr(line.find_first_not_of(' '))) << "\n.br\n";
    }
  }
  // The last block has no following title to close it.
  if (open) {
    out << ".RE\n";
  }
}

// Nothing is quoted, so a word with a space in it would reach compgen as two.
std::string Words(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) {
    out += (out.empty() ? "" : " ") + w;
  }
  return out;
}

}  // namespace

std::string ManPage(const Definitions& d, const std::string& version) {
  const CLI::App& app = d.app;
  std::ostringstream out;
  out << ".\\\" The manual page of dravik-cli, made from its own definitions at build time.\n";
  out << ".TH DRAVIK\\-CLI 1 \"\" \"dravik-cli " << Roff(version) << "\" \"User Commands\"\n";
  out << ".SH NAME\ndravik\\-cli \\- " << Roff(app.get_description()) << "\n";
  out << ".SH SYNOPSIS\n";
  for (const CLI::App* command : d.Commands()) {
    // UsageLine starts with "usage: ", which the synopsis does without.
    out << ".PP\n" << Roff(UsageLine(*command).substr(std::string("usage: ").size())) << "\n";
  }
  out << ".SH DESCRIPTION\n";
  out << "Each PATH is an engine (.eng) or wagon (.wag) file, or a folder: then every such "
         "file in its tree.\n";
  out << ".SH COMMANDS\n";
  for (const CLI::App* command : d.Commands()) {
    out << ".SS " << Roff(command->get_name()) << "\n" << Roff(command->get_description()) << "\n";
    for (const CLI::Option* option : Positionals(*command)) {
      out << ".TP\n\\fI" << Roff(option->get_name()) << "\\fR\n"
          << Roff(option->get_description()) << "\n";
    }
    for (const CLI::Option* option : ListedOptions(*command)) {
      out << ".TP\n" << OptionNames(*option) << "\n" << Roff(option->get_description()) << "\n";
    }
    // The field list of set; the closing sections come once, below.
    const std::string footer = command->get_footer();
    // For set, the text before the closing sections is the field list. A command that inherited
    // the program's footer has them at position 0, so its own part is empty and nothing is
    // written.
    const std::string closing = ClosingSections();
    const std::size_t at = footer.find(closing);
    const std::string own = at == std::string::npos ? footer : footer.substr(0, at);
    if (!own.empty()) {
      FooterAsText(out, own);
    }
  }
  out << ".SH OPTIONS\n";
  for (const CLI::Option* option : ListedOptions(app)) {
    out << ".TP\n" << OptionNames(*option) << "\n" << Roff(option->get_description()) << "\n";
  }
  // Written by hand because ListedOptions leaves the help option out.
  out << ".TP\n\\fB\\-h\\fR, \\fB\\-\\-help\\fR\nPrint the help, of the program or of one "
         "command\n";
  out << ".SH ENVIRONMENT\n";
  std::istringstream environment(kEnvironmentText);
  std::string line;
  while (std::getline(environment, line)) {
    // Two spaces part the names from their meaning: "NO_COLOR  when set" splits at 8. Every line
    // of kEnvironmentText needs such a gap, since without one the second substr throws.
    const std::size_t gap = line.find("  ");
    out << ".TP\n.B " << Roff(line.substr(0, gap)) << "\n"
        << Roff(line.substr(line.find_first_not_of(' ', gap))) << "\n";
  }
  out << ".SH EXIT STATUS\n";
  for (const ExitStatusMeaning& m : kExitStatusMeanings) {
    out << ".TP\n.B " << Code(m.status) << "\n" << Roff(m.words) << "\n";
  }
  return out.str();
}

std::string BashCompletion(const Definitions& d) {
  std::ostringstream out;
  std::vector<std::string> commands;
  for (const CLI::App* command : d.Commands()) {
    commands.push_back(command->get_name());
  }
  std::vector<std::string> fields;
  for (const std::string& name : EditableFieldNames()) {
    // With the "=" included, the user can type the value straight after completing the name.
    fields.push_back(name + "=");
  }
  out << "# bash completion for dravik-cli, made from its own definitions at build time.\n";
  out << "_dravik_cli() {\n";
  out << "  local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n";
  out << "  COMPREPLY=()\n";
  out << "  if [[ $COMP_CWORD -eq 1 ]]; then\n";
  out << "    COMPREPLY=($(compgen -W \"" << Words(commands)
      << " --help --version\" -- \"$cur\"))\n";
  out << "    return\n  fi\n";
  out << "  local options=\"\" values=\"\"\n";
  out << "  case \"${COMP_WORDS[1]}\" in\n";
  for (const CLI::App* command : d.Commands()) {
    std::vector<std::string> options{"--help"};
    std::vector<std::string> values;
    for (const CLI::Option* option : ListedOptions(*command)) {
      for (const std::string& l : option->get_lnames()) {
        options.push_back("--" + l);
        // A type name marks an option that takes a value. Such names go into both lists, flags
        // only into the first.
        if (!option->get_type_name().empty()) {
          values.push_back("--" + l);
        }
      }
      for (const std::string& s : option->get_snames()) {
        options.push_back("-" + s);
        if (!option->get_type_name().empty()) {
          values.push_back("-" + s);
        }
      }
    }
    // The spaces around the values let the script match whole words: " --jobs " is found in the
    // list, " --job " is not.
    out << "    " << command->get_name() << ") options=\"" << Words(options) << "\" values=\" "
        << Words(values) << " \" ;;\n";
  }
  out << "    *) return ;;\n  esac\n";
  out << "  # An option's value is the user's to type.\n";
  // After an option that takes a value the script offers nothing, neither options nor files.
  out << "  if [[ \"$values\" == *\" $prev \"* ]]; then\n    return\n  fi\n";
  out << "  if [[ \"$cur\" == -* ]]; then\n";
  out << "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n    return\n  fi\n";
  out << "  # set: FIELD=TEXT words until the first path.\n";
  out << "  if [[ \"${COMP_WORDS[1]}\" == set && \"$cur\" != */* ]]; then\n";
  out << "    local i word fieldsDone=0\n";
  out << "    for ((i = 2; i < COMP_CWORD; i++)); do\n";
  out << "      word=\"${COMP_WORDS[i]}\"\n";
  // Steps over the option's value too; otherwise the 4 of "--jobs 4" would count as the first
  // path.
  out << "      if [[ \"$values\" == *\" $word \"* ]]; then\n        ((i++))\n";
  out << "      elif [[ \"$word\" != -* && \"$word\" != *=* ]]; then\n        fieldsDone=1\n"
         "      fi\n";
  out << "    done\n";
  out << "    if [[ $fieldsDone -eq 0 && \"$cur\" != *=* ]]; then\n";
  out << "      COMPREPLY=($(compgen -W \"" << Words(fields) << "\" -- \"$cur\"))\n";
  // When no field name matches, the script goes on to offer files and folders.
  out << "      if [[ ${#COMPREPLY[@]} -gt 0 ]]; then\n";
  out << "        compopt -o nospace 2>/dev/null\n        return\n      fi\n";
  out << "    fi\n  fi\n";
  out << "  # Engine and wagon files, in any case, and folders.\n";
  // Splitting only at newlines keeps file names with spaces whole.
  out << "  local IFS=$'\\n'\n";
  // The "!" in each -X pattern turns the filter round: names that do not match are dropped.
  out << "  COMPREPLY=($(compgen -d -- \"$cur\") $(compgen -f -X '!*.[eE][nN][gG]' -- \"$cur\")\n"
         "    $(compgen -f -X '!*.[wW][aA][gG]' -- \"$cur\"))\n";
  out << "}\n";
  out << "complete -o filenames -F _dravik_cli dravik-cli\n";
  return out.str();
}

}  // namespace dravik
