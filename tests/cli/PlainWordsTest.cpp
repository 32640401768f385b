/*
 * Runs the program and checks what a person gets to see: the wording of errors and suggestions,
 * the stream each goes to, what is coloured and what --quiet leaves out. Program captures the two
 * streams separately, while RunOnTerminal gives the child a pseudo-terminal so that colours
 * appear. The colour test joins the two: terminal output with its colour codes removed must equal
 * the captured output.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/CliFixture.h"
#include "support/PrintName.h"

namespace dravik::test {
namespace {

using ::dravik::test::PrintTo;

using Json = nlohmann::json;

// The real dravik-cli telling people what it does, in words and colours they can read.
class PlainWordsTest : public CliFixture {
 protected:
  // An inertia box 3.5 wide against a Size X of 3.2 gives the one finding these tests look for.
  std::string WriteWide(const std::string& name) {
    return WriteVehicle(name, CarRecords().Inertia("InertiaTensor ( Box ( 3.5m 4m 18m ) )"));
  }

  // Runs the program with standard output on a terminal and NO_COLOR set to the value
  // ("" leaves it unset); returns what the terminal showed.
  static std::string RunOnTerminal(const std::vector<std::string>& args, const char* noColour,
                                   int& status) {
    int master = -1;
    // forkpty returns twice: in the child with 0 and the new terminal as its standard streams, in
    // the parent with the child's id and the other end of the terminal in master.
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0) {
      ADD_FAILURE() << "no terminal";
      return {};
    }
    if (pid == 0) {
      // Standard error would show the progress bar on the same terminal.
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDERR_FILENO);
      ::setenv("TERM", "xterm", 1);
      // NO_COLOR is removed explicitly, because the child inherits the environment of the test
      // run, which may have it set. These changes happen after the fork and so do not reach the
      // test process.
      if (noColour[0] != '\0') {
        ::setenv("NO_COLOR", noColour, 1);
      } else {
        ::unsetenv("NO_COLOR");
      }
      ExecProgram(args);
    }
    std::string shown = ReadTerminalUntilExit(master, pid, status);
    // The terminal shows each line feed as CR LF.
    for (std::size_t at = shown.find("\r\n"); at != std::string::npos;
         at = shown.find("\r\n", at)) {
      shown.replace(at, 2, "\n");
    }
    return shown;
  }

  // Cuts from the escape up to and including the next "m", so "\x1b[31m3.5 *\x1b[0m" becomes "3.5
  // *". The sequences have to end in "m", as those for colours do.
  static std::string WithoutColours(std::string text) {
    for (std::size_t at = text.find("\x1b["); at != std::string::npos;
         at = text.find("\x1b[", at)) {
      text.erase(at, text.find('m', at) - at + 1);
    }
    return text;
  }
};

TEST_F(PlainWordsTest, FieldNamesAreTakenInAnyCase) {
  const std::string car = WriteVehicle("a.eng");
  const CliResult r = Program({"set", "--decimal-separator", ".", "carsizex=3.1", "ity=3.9", car});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = Lines(dir.Read("a.eng"));
  EXPECT_EQ(lines[5], "\tSize ( 3.1m 4.5m 18.4m )");
  EXPECT_EQ(lines[6], "\tInertiaTensor ( Box (3m 3.9m 18m) )");
}

TEST_F(PlainWordsTest, SetHelpListsEveryFieldItCanSet) {
  const CliResult r = Program({"set", "--help"});
  EXPECT_EQ(r.status, 0);
  // Its position is the start of the searches below, so a field name that stands earlier in the
  // help, say in an example, does not count as listed.
  const std::size_t list = r.out.find("FIELD is one of these, in any case");
  ASSERT_NE(list, std::string::npos) << r.out;
  for (const char* name :
       {"CarSizeX", "CarSizeY", "CarSizeZ", "ITX", "ITY", "ITZ", "COGX", "COGY", "COGZ",
        "BoxLowerX", "BoxLowerY", "BoxLowerZ", "BoxUpperX", "BoxUpperY", "BoxUpperZ"}) {
    EXPECT_NE(r.out.find(std::string(" ") + name, list), std::string::npos) << name;
  }
  // BoxSizeX is computed from the box and cannot be set, so listing it would promise something
  // that set refuses.
  EXPECT_EQ(r.out.find("BoxSizeX", list), std::string::npos);
}

// An argument "FILE" stands for a vehicle that the test writes. With a real file in its place, the
// error can come only from the slip itself.
struct SlipCase {
  const char* name;
  std::vector<std::string> args;
  const char* message;  // the error line after "dravik-cli: "
};

class Slips : public PlainWordsTest, public ::testing::WithParamInterface<SlipCase> {};

TEST_P(Slips, GetADidYouMeanAndStatus64) {
  // The parameter is shared and const, so the path is filled into a copy.
  std::vector<std::string> args = GetParam().args;
  for (std::string& a : args) {
    if (a == "FILE") {
      a = WriteVehicle("a.eng");
    }
  }
  const CliResult r = Program(args);
  EXPECT_EQ(r.status, 64);
  EXPECT_EQ(r.out, "");
  // Only the first line is compared, which leaves what follows the message free to change without
  // touching the table.
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')), std::string("dravik-cli: ") + GetParam().message);
}

// The table covers near and far misses. "chek" lacks one letter and gets a suggestion, while
// "verify" and "Width" are too far from any name and get none. CarSizW is as close to CarSizeX as
// to CarSizeY and CarSizeZ, so all three are named. boxsizey is recognised despite its case, but
// has a message of its own because it is computed.
const SlipCase kSlips[] = {
    {"Command",
     {"chek", "FILE"},
     "chek is not a command (check, show, set, fix, fit, restore); did you mean check?"},
    {"CommandInCapitals",
     {"FIX", "FILE"},
     "FIX is not a command (check, show, set, fix, fit, restore); did you mean fix?"},
    {"NoCloseCommand",
     {"verify", "FILE"},
     "verify is not a command (check, show, set, fix, fit, restore)"},
    {"Option",
     {"check", "--jsno", "FILE"},
     "The following argument was not expected: --jsno; did you mean --json?"},
    {"Field",
     {"set", "CarSizW=3", "FILE"},
     "CarSizW is not a field that can be set; did you mean CarSizeX, CarSizeY or CarSizeZ? (set "
     "--help lists them)"},
    {"FarField",
     {"set", "Width=3", "FILE"},
     "Width is not a field that can be set (set --help lists them)"},
    {"ComputedField",
     {"set", "boxsizey=3", "FILE"},
     "BoxSizeY is computed from the bounding box and cannot be set"},
};

INSTANTIATE_TEST_SUITE_P(CommandLine, Slips, ::testing::ValuesIn(kSlips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlainWordsTest, EveryErrorGoesToStandardErrorAndTheReportOnlyNamesIt) {
  // Leaving out the shape record makes the file unreadable, and the cause line on standard error
  // names that record.
  const std::string bad = WriteVehicle("bad/a.eng", CarRecords().Shape(""));
  const std::string message = "File Error. File is not a valid MSTS file.";
  const std::string cause = "\n  cause: no WagonShape record";
  const CliResult block = Program({"check", bad});
  EXPECT_EQ(block.status, 2);
  EXPECT_EQ(block.out, bad + "\n  unreadable\n");
  EXPECT_EQ(block.err, bad + ": " + message + cause + "\n");

  // The same fault met while walking a folder: standard output may say that the vehicle is
  // unreadable, but the message itself belongs to standard error alone.
  const CliResult tree = Program({"check", dir.Path("bad")});
  EXPECT_EQ(tree.out.find(message), std::string::npos) << tree.out;
  EXPECT_EQ(tree.err, Walked(dir.Path("bad"), "a.eng") + ": " + message + cause + "\n");

  // The JSON object keeps it as data, and standard error still tells it.
  const CliResult json = Program({"check", "--json", bad});
  // The JSON field holds the message without the cause line, which only standard error carries.
  EXPECT_EQ(Json::parse(json.out)["error"], message);
  EXPECT_EQ(json.err, bad + ": " + message + cause + "\n");
}

TEST_F(PlainWordsTest, ShowWritesTheLineBreaksOfThisSystem) {
  const std::string car = WriteVehicle("a.eng");
  const CliResult r = Program({"show", car});
  EXPECT_EQ(r.status, 0);
  // One carriage return anywhere would fail this, so line ends copied unchanged from a file with
  // CR LF do not pass.
  EXPECT_EQ(r.out.find('\r'), std::string::npos);
  EXPECT_NE(r.out.find("\n\tSize ( 3.2m 4.5m 18.4m )\n"), std::string::npos) << r.out;
}

TEST_F(PlainWordsTest, ColoursOnATerminalOnlyAndNeverWithNoColor) {
  const std::string good = WriteVehicle("T/good.eng");
  const std::string wide = WriteWide("T/wide.eng");
  int status = -1;
  const std::string coloured =
      RunOnTerminal({"check", "--decimal-separator", ".", wide}, "", status);
  EXPECT_EQ(status, 1);
  // The reset follows directly after the marked text, so the padding up to the next column stays
  // uncoloured.
  EXPECT_NE(coloured.find("\x1b[31m3.5 *\x1b[0m"), std::string::npos) << coloured;
  EXPECT_NE(
      coloured.find(
          "    \x1b[31mInertiaTensor X (ITX) 3.5 is greater than Size X (CarSizeX) 3.2\x1b[0m\n"),
      std::string::npos)
      << coloured;

  // The same words and columns as without colours.
  const CliResult file = Program({"check", "--decimal-separator", ".", wide});
  EXPECT_EQ(file.out.find('\x1b'), std::string::npos);
  // Guards the column widths: padding that counted the colour codes as visible characters would
  // shift the table and make the two texts differ.
  EXPECT_EQ(WithoutColours(coloured), file.out);

  // The output still goes to a terminal here, so NO_COLOR alone has to turn the colours off.
  const std::string plain = RunOnTerminal({"check", "--decimal-separator", ".", wide}, "1", status);
  EXPECT_EQ(plain.find('\x1b'), std::string::npos) << plain;
  EXPECT_EQ(plain, file.out);

  // A folder's lines too.
  const std::string tree = RunOnTerminal({"check", dir.Path("T")}, "", status);
  EXPECT_NE(
      tree.find(
          ": \x1b[31mInertiaTensor X (ITX) 3.5 is greater than Size X (CarSizeX) 3.2\x1b[0m\n"),
      std::string::npos)
      << tree;
  // Text that is not a number is marked as the window marks it, yellow on red.
  const std::string nan = RunOnTerminal({"set", "CarSizeY=4,5", good}, "", status);
  EXPECT_NE(nan.find("\x1b[33;41m4,5 !\x1b[0m"), std::string::npos) << nan;
  // JSON is for programs: never coloured.
  const std::string json = RunOnTerminal({"check", "--json", wide}, "", status);
  EXPECT_EQ(json.find('\x1b'), std::string::npos) << json;
}

// Four vehicles, one for each outcome: good is in range, wide and low can be mended by fix, and
// bad has sizes that cannot be read as numbers.
TEST_F(PlainWordsTest, QuietPrintsOnlyVehiclesWithFindingsOrErrorsAndTheSummary) {
  WriteVehicle("T/a/good.eng");
  WriteWide("T/b/wide.eng");
  WriteVehicle("T/c/bad.eng", CarRecords().Size("Size ( 10ft 14ft 60ft )"));
  WriteVehicle("T/d/low.wag", CarRecords(), "ESD_Bounding_Box ( -1.5 -0.5 -9 1.5 4.2 9 )");
  const std::string t = dir.Path("T");

  // Fix mends b and d, which are then not worth a line; c cannot be read.
  const CliResult fix = Program({"fix", "-q", "--decimal-separator", ".", t});
  // The unreadable vehicle decides the status, although the other vehicles were read and mended.
  EXPECT_EQ(fix.status, 2);
  // Out of range is counted after the mending: b and d appear as fixed and saved, not as findings,
  // which leaves c as the only line.
  EXPECT_EQ(fix.out, Walked(t, "c/bad.eng") + ": unreadable\n" +
                         "4 vehicles: 3 read, 0 out of range, 1 unreadable, 2 fixed, 2 saved\n");
  EXPECT_NE(fix.err.find(Walked(t, "c/bad.eng") + ": Invalid numbers"), std::string::npos);
  EXPECT_TRUE(dir.Exists("T/b/wide.eng.bak"));

  // Added after the fix, so it is the only vehicle out of range in the check below; b was already
  // mended on disk.
  WriteWide("T/e/wide.eng");
  const CliResult check = Program({"check", "--quiet", "--decimal-separator", ".", t});
  EXPECT_EQ(check.out, Walked(t, "c/bad.eng") + ": unreadable\n" + Walked(t, "e/wide.eng") +
                           ": InertiaTensor X (ITX) 3.5 is greater than Size X (CarSizeX) 3.2\n" +
                           "5 vehicles: 4 read, 1 out of range, 1 unreadable, 0 fixed, 0 saved\n");

  // One vehicle in range: nothing at all; in JSON only the objects worth telling.
  EXPECT_EQ(Program({"check", "-q", dir.Path("T/a/good.eng")}).out, "");
  const CliResult json =
      Program({"check", "-q", "--json", dir.Path("T/a/good.eng"), dir.Path("T/c/bad.eng")});
  // JSON output has one object per line, so a single line feed shows that the good vehicle was
  // left out.
  EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 1);
  EXPECT_FALSE(Json::parse(json.out)["error"].is_null());

  // The two options contradict each other, so the command line is refused as a usage error before
  // any report.
  const CliResult both = Program({"check", "-q", "--all", t});
  EXPECT_EQ(both.status, 64);
  EXPECT_EQ(both.err.substr(0, both.err.find('\n')), "dravik-cli: --all excludes --quiet");
}

}  // namespace
}  // namespace dravik::test
