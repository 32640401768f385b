/*
 * Copies the arguments after the program's own name into strings, byte for byte, and leaves the
 * console alone.
 */
#include "platform/ProgramArguments.h"

// Windows: ProgramArgumentsWin32.cpp.
#if !defined(_WIN32)

namespace dravik {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  if (argc <= 1 || argv == nullptr) {
    return {};
  }
  return std::vector<std::string>(argv + 1, argv + argc);
}

void UseUtf8Console() {}

}  // namespace dravik

#endif  // !_WIN32
