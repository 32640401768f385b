#include "platform/Console.h"

#include <cstdlib>
#include <string_view>

// Windows: ConsoleWin32.cpp.
#if !defined(_WIN32)

#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace dravik {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  if (argc <= 1 || argv == nullptr) {
    return {};
  }
  return std::vector<std::string>(argv + 1, argv + argc);
}

void UseUtf8Console() {}

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
  // Large blocks come from the heap instead of fresh mappings, and the heap's top is
  // kept when freed.
  constexpr int kLarge = 1 << 30;
  mallopt(M_MMAP_THRESHOLD, kLarge);
  mallopt(M_TRIM_THRESHOLD, kLarge);
#endif
}

bool IsTerminal(int stream) {
  return ::isatty(stream) == 1;
}

bool EnableTerminalColours(int stream) {
  const char* term = std::getenv("TERM");
  return IsTerminal(stream) && !(term != nullptr && std::string_view(term) == "dumb");
}

}  // namespace dravik

#endif  // !_WIN32
