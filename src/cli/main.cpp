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
  const dravik::CliStreams io{std::cout, std::cerr, dravik::IsTerminal(dravik::kStandardError),
                              dravik::IsTerminal(dravik::kStandardOutput)};
  return dravik::RunCommandLine(args, io);
}
