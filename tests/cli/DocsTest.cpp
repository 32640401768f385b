/*
 * Checks the manual page, the bash completion, the README's example block and the install step
 * against the built program. The page is compared as text with what the commands print for --help,
 * while the completion, the examples and the installation run through Shell. Shell sends output
 * and errors to the same two files under outputs on each call, so a test that wants shell-err has
 * to read it before calling Shell again. The tests share no other state and can run in any order.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/CliFixture.h"
#include "support/PrintName.h"

namespace dravik::test {
namespace {

using ::dravik::test::PrintTo;

// Binary mode keeps the bytes as they are, so comparing an installed copy with its source is
// exact. A path that cannot be opened gives an empty string and no error, which the manual page
// test turns into a failure with its first assert.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The text as roff writes it: "-" as "\-".
std::string RoffDashes(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // For example, "--dry-run" becomes "\-\-dry\-run"; other characters pass through unchanged.
    out += c == '-' ? std::string("\\-") : std::string(1, c);
  }
  return out;
}

const char* const kCommands[] = {"check", "show", "set", "fix", "fit", "restore"};

// The manual page, the completion and their installation, as the build makes them.
class DocsTest : public CliFixture {
 protected:
  // Runs a shell command; its standard output, and its status in `status`.
  std::string Shell(const std::string& command, int& status) {
    // The redirections are appended to the command's text, so in a list joined with ";" they would
    // bind to the last command alone. A script of several steps has to be passed as one command,
    // as the completion test does with bash -c.
    const int rc = std::system((command + " >" + ShellQuote(outputs.Path("shell-out")) + " 2>" +
                                ShellQuote(outputs.Path("shell-err")))
                                   .c_str());
    // WEXITSTATUS means something only after a normal exit. A shell ended by a signal, or one that
    // could not be started, gives -1, which no test takes for success.
    status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return outputs.Read("shell-out");
  }
};

TEST_F(DocsTest, ManPageHoldsEachCommandsSynopsisAndEveryOptionOfItsHelp) {
  const std::string man = ReadAll(DRAVIK_CLI_MAN);
  ASSERT_FALSE(man.empty()) << DRAVIK_CLI_MAN;
  // The first .TH of the page has to begin this very title line. With another version or name the
  // long text is not found while ".TH" is, and the two offsets differ.
  EXPECT_EQ(man.find(".TH DRAVIK\\-CLI 1 \"\" \"dravik-cli 1.2.0\""), man.find(".TH"));
  for (const char* command : kCommands) {
    SCOPED_TRACE(command);
    const CliResult help = Cli({command, "--help"});
    // 8 is the length of "\nusage: ", so the synopsis starts right after it and runs to the end of
    // that line.
    const std::size_t at = help.out.find("\nusage: ") + 8;
    const std::string synopsis = help.out.substr(at, help.out.find('\n', at) - at);
    // The line feeds on both sides demand a whole line, so a synopsis that was shortened or
    // extended in only one of the two places fails.
    EXPECT_NE(man.find("\n" + RoffDashes(synopsis) + "\n"), std::string::npos) << synopsis;
    EXPECT_NE(man.find("\n.SS " + std::string(command) + "\n"), std::string::npos);
  }
  // These are matched as raw roff source, font changes and escaped dashes included, so a change of
  // markup alone is enough to fail here.
  for (const char* words :
       {"\\fB\\-n\\fR, \\fB\\-\\-dry\\-run\\fR", "\\fB\\-j\\fR, \\fB\\-\\-jobs\\fR \\fIN\\fR",
        "\nBoxLowerX BoxLowerY BoxLowerZ\n", ".SH EXIT STATUS\n", ".TP\n.B 64\n",
        ".B NO_COLOR\n"}) {
    EXPECT_NE(man.find(words), std::string::npos) << words;
  }
}

TEST_F(DocsTest, ManPageIsWellFormedRoff) {
  int status = -1;
  // "command -v" exits with a nonzero status when the shell cannot find the name, and the test is
  // then skipped instead of failed.
  Shell("command -v groff", status);
  if (status != 0) {
    GTEST_SKIP() << "groff is not installed";
  }
  // -z: the page is laid out, its warnings (-ww: all of them) written, no output.
  Shell("groff -man -Tutf8 -ww -z " + ShellQuote(DRAVIK_CLI_MAN), status);
  EXPECT_EQ(status, 0);
  // groff can exit with 0 and still have written warnings, so the status alone would not show
  // them.
  EXPECT_EQ(outputs.Read("shell-err"), "");
}

// A word that is exactly "DIR/" stands for the folder the test fills, and a leading "DIR/" in
// offered stands for the same folder. The order of offered counts, because whole vectors are
// compared.
struct CompletionCase {
  const char* name;
  std::vector<std::string> words;  // after "dravik-cli"; the last is being completed
  std::vector<std::string> offered;
};

class Completion : public DocsTest, public ::testing::WithParamInterface<CompletionCase> {};

// Plays the part of bash: it fills COMP_WORDS and COMP_CWORD, calls the completion function and
// prints COMPREPLY, so no interactive shell is needed.
TEST_P(Completion, OffersWhatTheProgramTakesThere) {
  // Only the two vehicles directly in v and the folder sub may be offered. c.txt is no vehicle,
  // d.eng lies one level too deep, and b.WAG shows that capitals in the extension do not matter.
  dir.Write("v/a.eng", "");
  dir.Write("v/b.WAG", "");
  dir.Write("v/c.txt", "");
  dir.Write("v/sub/d.eng", "");
  std::string words = "dravik-cli";
  for (const std::string& w : GetParam().words) {
    // An empty last word has to remain an element of the array, or COMP_CWORD would point at the
    // word before it.
    words += " " + ShellQuote(w == "DIR/" ? dir.Path("v") + "/" : w);
  }
  // COMP_CWORD is the index of the last word: for "dravik-cli set BoxU" the array has 3 elements
  // and the index is 2.
  const std::string script = "source " + ShellQuote(DRAVIK_CLI_COMPLETION) + "; COMP_WORDS=(" +
                             words + "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _dravik_cli; " +
                             "printf '%s\\n' \"${COMPREPLY[@]}\"";
  int status = -1;
  const std::string out = Shell("bash -c " + ShellQuote(script), status);
  EXPECT_EQ(status, 0) << outputs.Read("shell-err");
  std::vector<std::string> offered;
  std::size_t start = 0;
  for (std::size_t end = out.find('\n'); end != std::string::npos; end = out.find('\n', start)) {
    std::string word = out.substr(start, end - start);
    // Turns the temporary folder's path back into "DIR/", so that the expected lists do not depend
    // on where the test runs.
    if (word.rfind(dir.Path("v") + "/", 0) == 0) {
      word = "DIR/" + word.substr(dir.Path("v").size() + 1);
    }
    // With an empty COMPREPLY printf still writes one bare line feed, which must not count as an
    // offered word.
    if (!word.empty()) {
      offered.push_back(word);
    }
    start = end + 1;
  }
  EXPECT_EQ(offered, GetParam().offered);
}

// ITX= is offered again in SecondField although ITX was already given, and a value for --jobs gets
// no offers at all.
const CompletionCase kCompletionCases[] = {
    {"Command", {"re"}, {"restore"}},
    {"Commands", {""}, {"check", "show", "set", "fix", "fit", "restore", "--help", "--version"}},
    {"Option", {"check", "--j"}, {"--json", "--jobs"}},
    {"DryRun", {"fix", "--d"}, {"--dry-run", "--decimal-separator"}},
    {"Field", {"set", "--yes", "CarS"}, {"CarSizeX=", "CarSizeY=", "CarSizeZ="}},
    {"BoxCorner", {"set", "BoxU"}, {"BoxUpperX=", "BoxUpperY=", "BoxUpperZ="}},
    {"SecondField", {"set", "ITX=3", "--jobs", "2", "IT"}, {"ITX=", "ITY=", "ITZ="}},
    {"OptionValueIsLeftToTheUser", {"check", "--jobs", ""}, {}},
    {"VehiclesAndFolders", {"check", "DIR/"}, {"DIR/sub", "DIR/a.eng", "DIR/b.WAG"}},
};

// The names become part of the test names, so each has to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Docs, Completion, ::testing::ValuesIn(kCompletionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each line of the README's example block, run in order with the program, the sample
// and the copy's folder of this build, ends with a status that means "done".
TEST_F(DocsTest, TheReadMesExamplesRunAsWritten) {
  const std::string readMe = ReadAll(DRAVIK_README);
  const std::size_t intro = readMe.find("For example, from the project's folder");
  ASSERT_NE(intro, std::string::npos);
  // 6 is the length of the opening fence with its line feed; the block then ends at the next
  // fence.
  const std::size_t start = readMe.find("```sh\n", intro) + 6;
  const std::string block = readMe.substr(start, readMe.find("```", start) - start);
  const auto replaced = [](std::string line, const std::string& from, const std::string& to) {
    for (std::size_t at = line.find(from); at != std::string::npos; at = line.find(from, at)) {
      line.replace(at, from.size(), to);
      // Skips the inserted text. A replacement that itself contains the searched text, such as a
      // build path ending in build/src/cli/dravik-cli, would otherwise be found again without end.
      at += to.size();
    }
    return line;
  };
  int lines = 0;
  std::size_t at = 0;
  for (std::size_t end = block.find('\n'); end != std::string::npos; end = block.find('\n', at)) {
    std::string line = block.substr(at, end - at);
    at = end + 1;
    line = replaced(line, "build/src/cli/dravik-cli", ShellQuote(DRAVIK_CLI));
    line = replaced(line, "/tmp/sample", ShellQuote(dir.Path("sample")));
    line = replaced(line, "examples/sample", ShellQuote(std::string(DRAVIK_EXAMPLES) + "/sample"));
    int status = -1;
    Shell(line, status);
    // 1 is a finding: the sample is out of range until it is fixed.
    EXPECT_TRUE(status == 0 || status == 1) << line << "\n" << outputs.Read("shell-err");
    ++lines;
  }
  // Without a lower bound, a block from which no lines were taken would pass the loop unchecked.
  EXPECT_GE(lines, 5);
  // The last line fixed the sample.
  EXPECT_EQ(Program({"check", dir.Path("sample")}).status, 0);
}

TEST_F(DocsTest, InstallPutsTheProgramItsManualPageAndItsCompletionInPlace) {
  int status = -1;
  // The prefix sends the installation into the test's own folder, so nothing is put into the
  // system's directories.
  Shell(ShellQuote(DRAVIK_CMAKE) + " --install " + ShellQuote(DRAVIK_BUILD_DIR) + " --prefix " +
            ShellQuote(dir.Path("prefix")),
        status);
  ASSERT_EQ(status, 0) << outputs.Read("shell-err");
  EXPECT_TRUE(dir.Exists("prefix/bin/dravik-cli"));
  EXPECT_EQ(dir.Read("prefix/share/man/man1/dravik-cli.1"), ReadAll(DRAVIK_CLI_MAN));
  EXPECT_EQ(dir.Read("prefix/share/bash-completion/completions/dravik-cli"),
            ReadAll(DRAVIK_CLI_COMPLETION));
  // Runs the installed copy, not the one in the build folder, so a program that no longer starts
  // after installation fails here.
  const std::string version =
      Shell(ShellQuote(dir.Path("prefix/bin/dravik-cli")) + " --version", status);
  EXPECT_EQ(version, "dravik-cli 1.2.0\n");
}

}  // namespace
}  // namespace dravik::test
