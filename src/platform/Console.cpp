#include "platform/Console.h"

// Windows: ConsoleWin32.cpp.
#if !defined(_WIN32)

#include <unistd.h>

namespace dravik {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  if (argc <= 1 || argv == nullptr) {
    return {};
  }
  return std::vector<std::string>(argv + 1, argv + argc);
}

void UseUtf8Console() {}

bool IsTerminal(int stream) {
  return ::isatty(stream) == 1;
}

}  // namespace dravik

#endif  // !_WIN32
