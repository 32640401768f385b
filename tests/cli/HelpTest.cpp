/*
 * Takes each command's usage line out of its --help and looks for the same text in the answer to a
 * wrong option and in the README. Synopsis does the extraction for both tests, so a change in the
 * layout of the help shows there first. A separate test looks for the exit status lines in the
 * general help.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/CliFixture.h"

namespace dravik::test {
namespace {

// The help, the usage lines and the README's synopsis all come from the program's own
// definition of its commands.
class HelpTest : public CliFixture {
 protected:
  static std::string ReadMe() {
    std::ifstream in(DRAVIK_README, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The usage line a command's help starts with, without "usage: ".
  std::string Synopsis(const std::string& command) {
    const CliResult r = Cli({command, "--help"});
    EXPECT_EQ(r.status, 0);
    const std::size_t at = r.out.find("\nusage: ");
    // ASSERT macros cannot be used in a function that returns a value, so the failure is recorded
    // by hand and an empty synopsis is returned.
    if (at == std::string::npos) {
      ADD_FAILURE() << r.out;
      return {};
    }
    const std::size_t start = at + std::string("\nusage: ").size();
    return r.out.substr(start, r.out.find('\n', start) - start);
  }
};

const char* const kCommands[] = {"check", "show", "set", "fix", "fit", "restore"};

TEST_F(HelpTest, UsageOfAnErrorIsTheFirstLineOfTheCommandsHelp) {
  for (const char* command : kCommands) {
    SCOPED_TRACE(command);
    const std::string synopsis = Synopsis(command);
    // The space after the command ends the name, so a longer name with the same beginning does not
    // match.
    EXPECT_EQ(synopsis.rfind(std::string("dravik-cli ") + command + " ", 0), 0u) << synopsis;
    // Every option of the help appears in the usage line.
    const CliResult help = Cli({command, "--help"});
    for (const char* option : {"--json", "--jobs N", "--decimal-separator C", "--yes"}) {
      // An option without a short form follows two spaces in the help; one with a short form
      // follows the comma after it.
      const bool inHelp = help.out.find(std::string("  ") + option) != std::string::npos ||
                          help.out.find(std::string(",") + option) != std::string::npos;
      // Compares two truths, so it fails both for an option that the usage line lacks and for one
      // that only the usage line has.
      EXPECT_EQ(synopsis.find(std::string("[") + option + "]") != std::string::npos, inHelp)
          << option;
    }
    const CliResult usage = Cli({command, "--no-such-option"});
    EXPECT_EQ(usage.status, 64);
    EXPECT_NE(usage.err.find("\nusage: " + synopsis + "\n"), std::string::npos) << usage.err;
  }
}

TEST_F(HelpTest, TheReadMeShowsEachCommandAsItsHelpDoes) {
  const std::string readMe = ReadMe();
  ASSERT_FALSE(readMe.empty()) << DRAVIK_README;
  for (const char* command : kCommands) {
    const std::string synopsis = Synopsis(command);
    // The line feeds around the synopsis require the README to give it as a complete line, not as
    // part of a sentence.
    EXPECT_NE(readMe.find("\n" + synopsis + "\n"), std::string::npos)
        << "README.md lacks the line: " << synopsis;
  }
}

TEST_F(HelpTest, HelpTellsTheExitStatuses) {
  const CliResult help = Cli({"--help"});
  for (const char* line : {"\n  0   every vehicle was read and nothing is out of range\n",
                           "\n  1   every vehicle was read and something is out of range\n",
                           "\n  64  a usage error: the command line could not be understood\n"}) {
    EXPECT_NE(help.out.find(line), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace dravik::test
