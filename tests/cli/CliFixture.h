#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
};

// An engine file as MSTS writes them: header, a Wagon block with the records.
std::string CarText(const CarRecords& records);
// A shape descriptor with the bounding box record; "" for none.
std::string BoxText(const std::string& box = "ESD_Bounding_Box ( -1.5 0.2 -9 1.5 4.2 9 )");

// Files and folders in a fresh temporary folder, and the two ways to run dravik-cli:
// in this process through its library, and as the real program.
class CliFixture : public ::testing::Test {
 protected:
  ~CliFixture() override;

  // Writes name (engine or wagon file) and its shape descriptor in the same folder.
  // Returns the engine file's path.
  std::string WriteVehicle(const std::string& name, const CarRecords& records = {},
                           const std::string& box = BoxText(), bool utf16 = true);

  // Runs the command line in this process.
  CliResult Cli(const std::vector<std::string>& args, bool errIsTerminal = false);
  // Runs the real program with its output in files.
  CliResult Program(const std::vector<std::string>& args);

  // The lines of a text, split at CR LF, LF or CR; for UTF-16 bytes, of the decoded text.
  static std::vector<std::string> Lines(const std::string& bytes);

  TempFolder dir;
  TempFolder outputs;
};

// A shell word for the text.
std::string ShellQuote(const std::string& text);

}  // namespace dravik::test
