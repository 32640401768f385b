#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace dravik {

// Where dravik-cli writes, and what they are.
struct CliStreams {
  std::ostream& out;
  std::ostream& err;
  bool errIsTerminal = false;
  bool outIsTerminal = false;
  // Standard output shows colours: a terminal that can, and NO_COLOR is not set.
  bool outColour = false;
};

// True when the NO_COLOR environment variable asks for no colour (set and not empty).
bool NoColourAsked();

// Runs dravik-cli with the arguments after the program's name; returns the exit status
// (ExitStatus.h) as the number the process ends with.
int RunCommandLine(const std::vector<std::string>& args, const CliStreams& io);

}  // namespace dravik
