/*
 * Prepares the console, gathers the arguments and stream properties, and hands them to
 * RunCommandLine, whose result becomes the exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "platform/Console.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  dravik::UseUtf8Console();
  dravik::KeepFreedMemoryForReuse();
  const std::vector<std::string> args = dravik::ProgramArguments(argc, argv);
  const bool outIsTerminal = dravik::IsTerminal(dravik::kStandardOutput);
  // The tests short-circuit: terminal colours are switched on only for a terminal where colour was
  // not declined.
  const bool outColour = outIsTerminal && !dravik::NoColourAsked() &&
                         dravik::EnableTerminalColours(dravik::kStandardOutput);
  const dravik::CliStreams io{std::cout, std::cerr, dravik::IsTerminal(dravik::kStandardError),
                              outIsTerminal, outColour};
  return dravik::RunCommandLine(args, io);
}
