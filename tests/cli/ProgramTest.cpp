/*
 * Runs the command-line program on vehicle files and checks three things: its exit status, what it
 * prints, and the bytes it leaves on disk. A test first puts a car file and its shape descriptor
 * into a folder, either built by WriteVehicle or copied from the sample or the corpus. It then
 * runs a command and parses the JSON it prints. The line numbers in that JSON tell the byte
 * comparisons which lines were allowed to change, so those tests check the report and the saved
 * files against each other. The progress bar test uses a pseudo-terminal instead, as the bar
 * depends on where standard error goes.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/CliFixture.h"
#include "support/Utf16.h"

namespace dravik::test {
namespace {

using Json = nlohmann::json;

// The real dravik-cli, run as a user runs it.
class ProgramTest : public CliFixture {
 protected:
  // Reads in binary mode, so that the UTF-16 bytes and CR LF pairs reach the copy untranslated. A
  // source file that cannot be opened gives an empty copy rather than an error here.
  void CopySample() {
    for (const char* name : {"Dravik_Sample.eng", "Dravik_Sample.sd"}) {
      std::ifstream in(std::string(DRAVIK_EXAMPLES) + "/sample/" + name, std::ios::binary);
      dir.Write(name, std::string(std::istreambuf_iterator<char>(in), {}));
    }
  }

  // The lines of UTF-16 bytes, as bytes, each without its CR LF.
  static std::vector<std::string> RawUtf16Lines(const std::string& bytes) {
    // The length is given because the literal holds NUL bytes: built from the pointer alone, the
    // string would end after the first byte.
    const std::string crlf("\r\0\n\0", 4);
    std::vector<std::string> lines;
    // The input must hold at least these two bytes, since substr throws when its start lies past
    // the end.
    std::size_t start = 2;  // after the byte-order mark
    for (std::size_t at = bytes.find(crlf, start); at != std::string::npos;
         at = bytes.find(crlf, start)) {
      // Only at an even offset is CR LF a pair of code units.
      if ((at - start) % 2 != 0) {
        at = bytes.find(crlf, at + 1);
        if (at == std::string::npos) {
          break;
        }
      }
      lines.push_back(bytes.substr(start, at - start));
      start = at + 4;
    }
    // What follows the last CR LF is kept even when it is empty, so text that ends in a line break
    // yields one more, empty entry. Positions in the result are zero-based line numbers, like
    // those in the program's JSON.
    lines.push_back(bytes.substr(start));
    return lines;
  }

  // Runs the program with standard error on a terminal and standard output in a file;
  // returns what the terminal showed.
  std::string RunOnTerminal(const std::vector<std::string>& args, int& status) {
    // The pair is two ends of one pseudo-terminal: the program writes to the slave as its standard
    // error, and the test reads the same text from the master.
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
      ADD_FAILURE() << "no terminal";
      return {};
    }
    // Worked out before the fork, so that the child has little left to do but redirect its
    // descriptors and start the program. The caller reads this file back through outputs.
    const std::string outPath = outputs.Path("terminal-out");
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(master);
      const int out = ::open(outPath.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
      ::dup2(out, STDOUT_FILENO);
      ::dup2(slave, STDERR_FILENO);
      // Must not return: the child would otherwise run on into the parent's half below, with a pid
      // of 0.
      ExecProgram(args);
    }
    ::close(slave);
    // The parent's own slave descriptor has to be closed before this. While it is open the
    // terminal still has a writer, and reading the master would not come to an end when the
    // program exits.
    return ReadTerminalUntilExit(master, pid, status);
  }
};

TEST_F(ProgramTest, CheckJsonOfTheSampleVehicle) {
  CopySample();
  // No decimal separator is passed, so the number text follows the environment; that is why the
  // test below checks the length of the BoxUpperY text and not its characters.
  const CliResult r = Program({"check", "--json", dir.Path("Dravik_Sample.eng")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
  const Json j = Json::parse(r.out);
  EXPECT_EQ(j["car"], dir.Path("Dravik_Sample.eng"));
  EXPECT_EQ(j["shape"], dir.Path("Dravik_Sample.sd"));
  EXPECT_TRUE(j["error"].is_null());
  EXPECT_EQ(j["fields"]["BoxUpperY"]["text"].get<std::string>().size(), 3u);  // 4.1 or 4,1
  EXPECT_EQ(j["fields"]["ITX"]["mark"], "out of range");
  EXPECT_EQ(j["lines"]["GravityLine"], 10);
}

// The statuses rank the outcome: 0 for values in range, 1 for values out of range, 2 for a vehicle
// that cannot be read, 64 for a wrong command line. The 3.5 m tensor is out of range because it is
// wider than the vehicle.
TEST_F(ProgramTest, ExitStatusesAndTheStandardOptions) {
  const std::string good = WriteVehicle("good/a.eng");
  const std::string wide =
      WriteVehicle("wide/a.eng", CarRecords().Inertia("InertiaTensor ( Box ( 3.5m 4m 18m ) )"));
  const std::string bad = WriteVehicle("bad/a.eng", CarRecords().Shape(""));
  EXPECT_EQ(Program({"check", "--decimal-separator", ".", good}).status, 0);
  EXPECT_EQ(Program({"check", "--decimal-separator", ".", wide}).status, 1);
  // The unreadable vehicle comes first and a good one after it, so a status taken from the last
  // vehicle alone would show up as 0.
  EXPECT_EQ(Program({"check", "--decimal-separator", ".", bad, good}).status, 2);
  const CliResult usage = Program({"check", "--no-such-option", good});
  EXPECT_EQ(usage.status, 64);
  // The leading line feed in the searched text requires that an error line is printed before the
  // usage.
  EXPECT_NE(usage.err.find("\nusage: dravik-cli check "), std::string::npos) << usage.err;
  const CliResult help = Program({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("check"), std::string::npos);
  const CliResult version = Program({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "dravik-cli 1.2.0\n");
}

TEST_F(ProgramTest, SetKeepsEveryOtherLineOfBothFilesByteForByte) {
  CopySample();
  const std::string car = dir.Path("Dravik_Sample.eng");
  const std::string carBefore = dir.Read("Dravik_Sample.eng");
  const std::string boxBefore = dir.Read("Dravik_Sample.sd");
  const CliResult r =
      Program({"set", "--json", "--yes", "--decimal-separator", ".", "CarSizeX=3.4", car});
  EXPECT_EQ(r.status, 0) << r.err;  // 3.4 takes the tensor's 3.3 in
  const Json j = Json::parse(r.out);
  // nlohmann turns a braced list of pairs that each start with a string into an object, so this
  // compares with {"car": true, "shape": false}. The width is stored in the car file, so the
  // descriptor is not written.
  EXPECT_EQ(j["saved"], (Json{{"car", true}, {"shape", false}}));

  const std::vector<std::string> before = RawUtf16Lines(carBefore);
  const std::vector<std::string> after = RawUtf16Lines(dir.Read("Dravik_Sample.eng"));
  // Has to be fatal, since the loop below indexes both vectors by the same line number.
  ASSERT_EQ(after.size(), before.size());
  // Zero-based line numbers as the program reports them. A wrong number in the JSON makes the
  // comparison fail, because the line that really changed is then not exempt.
  const std::vector<std::size_t> records = {j["lines"]["SizeLine"], j["lines"]["InertiaLine"],
                                            j["lines"]["GravityLine"]};
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (std::find(records.begin(), records.end(), i) == records.end()) {
      EXPECT_EQ(after[i], before[i]) << "line " << i;
    }
  }
  EXPECT_EQ(Lines(dir.Read("Dravik_Sample.eng"))[records[0]], "\tSize ( 3.4m 4.2m 18.5m )");
  EXPECT_EQ(dir.Read("Dravik_Sample.sd"), boxBefore);
  // The backup holds the car file exactly as it was before the save.
  EXPECT_EQ(dir.Read("Dravik_Sample.eng.bak"), carBefore);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every line but the record lines of the JSON object's "lines" is byte for byte as before;
// a record added as a line of its own is left out.
void ExpectOnlyRecordLinesChanged(const std::vector<std::string>& before,
                                  std::vector<std::string> after, const std::vector<int>& records,
                                  const std::string& file, int added = -1) {
  // The added line is taken out of the new text, so that the lines after it line up with the old
  // ones again. The default of -1 means that no line was added.
  if (added >= 0 && added < static_cast<int>(after.size())) {
    after.erase(after.begin() + added);
  }
  // A fatal failure leaves this helper only; the calling test carries on with its next statement.
  ASSERT_EQ(after.size(), before.size()) << file;
  for (std::size_t i = 0; i < before.size(); ++i) {
    // Compared as int, so a negative entry in records matches no line and exempts nothing.
    if (std::find(records.begin(), records.end(), static_cast<int>(i)) == records.end()) {
      EXPECT_EQ(after[i], before[i]) << file << " line " << i;
    }
  }
}

TEST_F(ProgramTest, SetOnRealContentKeepsEveryOtherLine) {
  namespace fs = std::filesystem;
  const fs::path corpus(DRAVIK_CORPUS);
  if (!fs::exists(corpus)) {
    GTEST_SKIP() << "corpus not present";
  }
  int vehicles = 0;
  for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".sd") {
      continue;
    }
    SCOPED_TRACE(entry.path().string());
    // Each shape descriptor with the corpus's engine beside it when there is one, else with
    // an engine file of our own that names it.
    TempFolder folder;
    const std::string sdName = entry.path().filename().string();
    folder.Write(sdName, ReadAll(entry.path().string()));
    std::string carName;
    // Each engine or wagon file beside the descriptor is copied, and the last one visited is the
    // one edited. Directory order is unspecified, so which one that is can differ between
    // machines.
    for (const auto& sibling : fs::directory_iterator(entry.path().parent_path())) {
      if (sibling.path().extension() == ".eng" || sibling.path().extension() == ".wag") {
        carName = sibling.path().filename().string();
        folder.Write(carName, ReadAll(sibling.path().string()));
      }
    }
    if (carName.empty()) {
      carName = "own.eng";
      // Dropping the last letter turns the descriptor's name into the shape's: "abc.sd" gives
      // "abc.s".
      const std::string shape = sdName.substr(0, sdName.size() - 1);
      folder.Write(carName, Utf16File("Wagon ( own\r\n\tWagonShape ( " + shape +
                                      " )\r\n\tSize ( 3m 4.5m 20m )\r\n)\r\n"));
    }
    const std::string carBefore = folder.Read(carName);
    const std::string boxBefore = folder.Read(sdName);
    const CliResult r = Program({"set", "--json", "--yes", "--decimal-separator", ".",
                                 "CarSizeX=2.9", "BoxUpperY=3.5", folder.Path(carName)});
    // Checked before parsing, so that a run that printed nothing reports its standard error
    // instead of a parse exception.
    ASSERT_NE(r.out, "") << r.err;
    const Json j = Json::parse(r.out);
    ASSERT_TRUE(j["error"].is_null()) << j["error"];
    EXPECT_EQ(j["saved"]["car"], true);
    EXPECT_EQ(j["saved"]["shape"], true);
    const Json& lines = j["lines"];
    ExpectOnlyRecordLinesChanged(RawUtf16Lines(carBefore), RawUtf16Lines(folder.Read(carName)),
                                 {lines["SizeLine"], lines["InertiaLine"], lines["GravityLine"]},
                                 carName);
    // A descriptor without a box gets one, and the findings say where.
    int added = -1;
    for (const Json& finding : j["findings"]) {
      const std::string text = finding["text"];
      const std::string note = "ESD_Bounding_Box added on line ";
      if (text.rfind(note, 0) == 0) {
        added = std::stoi(text.substr(note.size())) - 1;
        EXPECT_EQ(lines["BoundingBoxLine"], added);
      }
    }
    // When a box line was added, no record line is exempt: once that line is taken out, the
    // descriptor must equal the old one throughout. Otherwise the existing box line is the one
    // that may differ.
    ExpectOnlyRecordLinesChanged(
        RawUtf16Lines(boxBefore), RawUtf16Lines(folder.Read(sdName)),
        added >= 0 ? std::vector<int>{} : std::vector<int>{lines["BoundingBoxLine"]}, sdName,
        added);
    // The saved pair reads back with the values set.
    const Json again = Json::parse(
        Program({"check", "--json", "--decimal-separator", ".", folder.Path(carName)}).out);
    EXPECT_EQ(again["fields"]["CarSizeX"]["text"], "2.9");
    EXPECT_EQ(again["fields"]["BoxUpperY"]["text"], "3.5");
    ++vehicles;
  }
  // Without this, a corpus folder that holds no descriptor would pass without testing anything.
  EXPECT_GT(vehicles, 0);
}

TEST_F(ProgramTest, ParallelAndSingleRunsPrintTheSame) {
  for (int i = 0; i < 30; ++i) {
    CarRecords records;
    // Six vehicles share each folder, so each needs a shape name of its own; otherwise they would
    // also share one descriptor.
    records.Shape("v" + std::to_string(i) + ".s");
    if (i % 4 == 1) {
      records.Inertia("InertiaTensor ( Box ( 4m 4m 18m ) )");
    }
    // Every sixth one has no shape descriptor.
    WriteVehicle("T/f" + std::to_string(i % 5) + "/v" + std::to_string(i) + ".eng", records,
                 i % 6 == 5 ? "" : kBoxRecord);
  }
  const CliResult one = Program({"check", "--json", "--jobs", "1", dir.Path("T")});
  const CliResult all = Program({"check", "--json", dir.Path("T")});
  // Vehicles 5, 11, 17, 23 and 29 have no descriptor and cannot be read, which outranks the
  // out-of-range tensors of 1, 5, 9 and so on.
  EXPECT_EQ(one.status, 2);
  EXPECT_EQ(all.status, one.status);
  // The whole output is compared, so the order of the vehicles must not depend on how many jobs
  // ran.
  EXPECT_EQ(all.out, one.out);
  EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'), 30);
}

TEST_F(ProgramTest, ProgressBarShowsOnATerminalAndNotInAFile) {
  for (int i = 0; i < 5; ++i) {
    WriteVehicle("T/v" + std::to_string(i) + ".eng");
  }
  // Starts at a value that is not success, so a status that was never filled in fails the check.
  int status = -1;
  const std::string shown = RunOnTerminal({"check", "--json", dir.Path("T")}, status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(shown.find("5/5 vehicles"), std::string::npos) << shown;
  EXPECT_NE(shown.find('\r'), std::string::npos);
  const std::string out = outputs.Read("terminal-out");
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 5);

  const CliResult file = Program({"check", "--json", dir.Path("T")});
  EXPECT_EQ(file.err, "");
  // The JSON must be the same with and without the bar, so nothing of the bar may reach standard
  // output.
  EXPECT_EQ(file.out, out);
}

TEST_F(ProgramTest, FixOverAFolderFromTheProgram) {
  WriteVehicle("T/a/a.eng", CarRecords().Inertia("InertiaTensor ( Box ( 3.5m 4m 18m ) )"));
  WriteVehicle("T/b/b.wag", CarRecords(), "ESD_Bounding_Box ( -1.5 -0.5 -9 1.5 4.2 9 )");
  WriteVehicle("T/c/c.eng");
  const CliResult r = Program({"fix", dir.Path("T")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("3 vehicles: 3 read, 0 out of range, 0 unreadable, 2 fixed, 2 saved\n"),
            std::string::npos)
      << r.out;
  EXPECT_TRUE(dir.Exists("T/a/a.eng.bak"));
  // The descriptor is named after the shape record, a.s by default, and not after b.wag. Here the
  // lower Y of the box was wrong, so the descriptor is the file that gets a backup.
  EXPECT_TRUE(dir.Exists("T/b/a.sd.bak"));
  EXPECT_FALSE(dir.Exists("T/c/c.eng.bak"));
  EXPECT_EQ(Program({"check", dir.Path("T")}).status, 0);
}

}  // namespace
}  // namespace dravik::test
