#include "platform/Console.h"

#if defined(_WIN32)

#include <cstdlib>

#include <windows.h>
#include <shellapi.h>

#include "platform/WidePath.h"

namespace dravik {
namespace {
UINT gConsoleOutputCodePage = 0;

void RestoreConsole() {
  if (gConsoleOutputCodePage != 0) {
    ::SetConsoleOutputCP(gConsoleOutputCodePage);
  }
}
}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  // argv holds the arguments in the ANSI code page, with '?' for what it cannot hold.
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) {
    if (argc <= 1 || argv == nullptr) {
      return {};
    }
    return std::vector<std::string>(argv + 1, argv + argc);
  }
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) {
    args.push_back(NarrowPath(wide[i]));
  }
  ::LocalFree(wide);
  return args;
}

void UseUtf8Console() {
  const UINT current = ::GetConsoleOutputCP();
  if (current == 0 || current == CP_UTF8 || gConsoleOutputCodePage != 0) {
    return;  // no console, or already done
  }
  if (::SetConsoleOutputCP(CP_UTF8)) {
    gConsoleOutputCodePage = current;
    std::atexit(RestoreConsole);
  }
}

void KeepFreedMemoryForReuse() {}

bool IsTerminal(int stream) {
  // A console answers GetConsoleMode; the NUL device, files and pipes do not.
  const HANDLE h = ::GetStdHandle(stream == kStandardError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  return h != nullptr && h != INVALID_HANDLE_VALUE && ::GetConsoleMode(h, &mode) != 0;
}

bool EnableTerminalColours(int stream) {
  const HANDLE h = ::GetStdHandle(stream == kStandardError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (h == nullptr || h == INVALID_HANDLE_VALUE || ::GetConsoleMode(h, &mode) == 0) {
    return false;
  }
  return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
         ::SetConsoleMode(h, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

}  // namespace dravik

#endif  // _WIN32
