#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + 1, argv + argc);
  const dravik::CliStreams io{std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1,
                              ::isatty(STDOUT_FILENO) == 1};
  return dravik::RunCommandLine(args, io);
}
