#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include "platform/WidePath.h"
#else
#include <unistd.h>
#endif

#include "cli/CommandLine.h"

namespace {

bool IsTerminal(std::FILE* stream) {
#if defined(_WIN32)
  return ::_isatty(::_fileno(stream)) != 0;
#else
  return ::isatty(::fileno(stream)) == 1;
#endif
}

// The arguments after the program's name. On Windows they are taken from the wide
// command line, as UTF-8 like every path of the core: argv holds them in the ANSI code
// page, which cannot hold most names.
std::vector<std::string> Arguments(int argc, char** argv) {
#if defined(_WIN32)
  (void)argc;
  (void)argv;
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; wide != nullptr && i < count; ++i) {
    args.push_back(dravik::NarrowPath(wide[i]));
  }
  ::LocalFree(wide);
  return args;
#else
  return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args = Arguments(argc, argv);
  const dravik::CliStreams io{std::cout, std::cerr, IsTerminal(stderr), IsTerminal(stdout)};
  return dravik::RunCommandLine(args, io);
}
