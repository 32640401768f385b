#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace dravik {

// The exit status of a command line that could not be understood.
inline constexpr int kUsageStatus = 64;

// Where dravik-cli writes, and what they are.
struct CliStreams {
  std::ostream& out;
  std::ostream& err;
  bool errIsTerminal = false;
  bool outIsTerminal = false;
};

// Runs dravik-cli with the arguments after the program's name; returns the exit status:
// 0 when every vehicle was read and nothing is out of range, 1 when all were read and
// something is out of range, 2 when one could not be read or saved, 64 for a usage
// error.
int RunCommandLine(const std::vector<std::string>& args, const CliStreams& io);

}  // namespace dravik
