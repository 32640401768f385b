#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/DecimalSeparator.h"
#include "support/TempFolder.h"

namespace dravik::test {

// What one run of the command line gave.
struct CliResult {
  int status = -1;
  std::string out;
  std::string err;
};

// The records of an engine file, one per line, each indented by a tab.
struct CarRecords {
  std::string shape = "a.s";
  std::string size = "Size ( 3.2m 4.5m 18.4m )";
  std::string inertia = "InertiaTensor ( Box ( 3m 4m 18m ) )";
  std::string gravity = "CentreOfGravity ( 0m 1.6m 0m )";
  std::string extra;  // more lines, each ending in CR LF

  // Each replaces one record ("" leaves it out).
  CarRecords& Shape(std::string text) { return Set(shape, std::move(text)); }
  CarRecords& Size(std::string text) { return Set(size, std::move(text)); }
  CarRecords& Inertia(std::string text) { return Set(inertia, std::move(text)); }
  CarRecords& Gravity(std::string text) { return Set(gravity, std::move(text)); }
  CarRecords& Extra(std::string text) { return Set(extra, std::move(text)); }

 private:
  CarRecords& Set(std::string& member, std::string text) {
    member = std::move(text);
    return *this;
  }
};

// An engine file as MSTS writes them: header, a Wagon block with the records.
std::string CarText(const CarRecords& records);
// The bounding box of a shape 3 wide, 4 high and 18 long.
inline constexpr const char* kBoxRecord = "ESD_Bounding_Box ( -1.5 0.2 -9 1.5 4.2 9 )";

// A shape descriptor with the bounding box record; "" for none.
std::string BoxText(const std::string& box = kBoxRecord);

// Files and folders in a fresh temporary folder, and the two ways to run dravik-cli:
// in this process through its library, and as the real program.
class CliFixture : public ::testing::Test {
 protected:
  // Writes name (engine or wagon file) and, unless `box` is "", its shape descriptor in
  // the same folder with that bounding box record. Returns the engine file's path.
  std::string WriteVehicle(const std::string& name, const CarRecords& records = {},
                           const std::string& box = kBoxRecord, bool utf16 = true);

  // Runs the command line in this process.
  CliResult Cli(const std::vector<std::string>& args, bool errIsTerminal = false);
#if !defined(_WIN32)
  // Runs the real program with its output in files.
  CliResult Program(const std::vector<std::string>& args);

  // In a child process: becomes the real program with the arguments.
  [[noreturn]] static void ExecProgram(const std::vector<std::string>& args);
  // What the terminal of `master` shows until the program in the child `pid` closes it
  // (then `master` is closed too), with the program's exit status.
  static std::string ReadTerminalUntilExit(int master, int pid, int& status);
#endif

  // The path a walk of `root` gives for a file at `relative` ("a/b.eng") in it.
  static std::string Walked(const std::string& root, const std::string& relative);

  // The lines of a text, split at CR LF, LF or CR; for UTF-16 bytes, of the decoded text.
  static std::vector<std::string> Lines(const std::string& bytes);

  // The locale's separator, until the command line is told another.
  DecimalSeparatorScope separator_{std::nullopt};
  TempFolder dir;
  TempFolder outputs;
};

// A shell word for the text.
std::string ShellQuote(const std::string& text);

}  // namespace dravik::test
